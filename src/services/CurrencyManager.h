// CurrencyManager: the wallet — one account per currency — kept in memory and written whole under
// "CurrencyWallet" in the save library's default file after every change (refusals included).
// Loaded when the manager wakes, before it registers as the singleton: the save file's wallet, or
// once the older preference text (two parallel lists keys/values) converted, or a new wallet with
// each supported definition's initial amount; supported currencies without an account get one.
// Increases past the definition's upper limit are refused whole ("Currency overflow!"), decreases
// below 0 too ("Currency Insufficient"). A currency with no definition or no account logs an
// error and changes nothing. Accounts of unknown currency types are kept and saved back as they
// were; a stored balance outside 0 .. limit is logged and clamped, the original wallet kept under
// "CurrencyWallet.unreadable". Storage failures are logged with StorageErrorMessage; an older text
// that cannot be read is logged and a new wallet is made (the text itself is left in place).
// Depends on runtime and common only. Scene singleton; main thread only.
#pragma once

#include "common/SingletonComponent.h"
#include "services/CurrencyAccount.h"
#include "services/CurrencySO.h"
#include "services/CurrencyTypes.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

class CurrencyManager : public SingletonComponent<CurrencyManager> {
 public:
  static constexpr std::string_view WalletKey = "CurrencyWallet";

  CurrencyManager() = default;
  // The supported definitions must be known when the manager wakes.
  explicit CurrencyManager(std::vector<std::shared_ptr<CurrencySO>> supportedCurrencyList)
      : _supportedCurrencyList(std::move(supportedCurrencyList)) {}
  CurrencyManager(const CurrencyManager& other) = default;

  void Awake() override;

  // The first supported definition of the type, or nullptr.
  const CurrencySO* GetCurrencySO(CurrencyType type) const;
  // The account, or nullptr when the wallet is not loaded or has no account of the type.
  const CurrencyAccount* GetCurrencyAccount(CurrencyType type) const;
  // Balance >= amount; false when there is no such account.
  bool HasSufficientBalance(CurrencyType type, int amount) const;
  void IncreaseCurrency(CurrencyType type, CurrencyChangeSource source, int amount);
  void DecreaseCurrency(CurrencyType type, CurrencyChangeSource source, int amount);
  // Logs every currency type without a definition, or with more than one.
  void CheckSupportedCurrencies() const;

  // Reads the wallet as described above (Awake calls it).
  void LoadWallet();
  bool IsWalletLoaded() const { return _walletLoaded; }
  const std::map<CurrencyType, CurrencyAccount>& Wallet() const { return _wallet; }
  const std::vector<std::shared_ptr<CurrencySO>>& SupportedCurrencyList() const { return _supportedCurrencyList; }

 private:
  CurrencyAccount NewAccount(const CurrencySO& definition) const;
  void SaveWallet() const;
  void KeepAside(const nlohmann::json& original) const;

  std::vector<std::shared_ptr<CurrencySO>> _supportedCurrencyList;
  std::map<CurrencyType, CurrencyAccount> _wallet;
  // Stored accounts of currency types this version does not know, kept for the next save.
  std::map<std::string, nlohmann::json> _unknownAccounts;
  bool _walletLoaded = false;
};
