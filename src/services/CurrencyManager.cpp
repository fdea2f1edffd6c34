/*
 * Loads, checks, changes and writes back the accounts in _wallet, with stored entries of unknown
 * types held beside them in _unknownAccounts. LoadWallet first builds and saves a wallet when none
 * is stored, then reads the stored one through the same checks as on a later start, and last fills
 * gaps from _supportedCurrencyList. The change methods edit an account in place and call
 * SaveWallet, which merges both maps into one JSON object keyed by the type's number.
 */
#include "services/CurrencyManager.h"

#include "common/JsonUtil.h"
#include "runtime/Check.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {
// Stored numbers are tested here before they are used as a CurrencyType. A new enumerator must
// also be added to AllCurrencyTypes, or its stored accounts are treated as unknown.
bool IsKnownType(int value) {
  for (CurrencyType type : AllCurrencyTypes) {
    if (static_cast<int>(type) == value) return true;
  }
  return false;
}
}  // namespace

void CurrencyManager::Awake() {
  // Loaded before registering, so whoever finds the instance finds a loaded wallet.
  LoadWallet();
  SingletonComponent<CurrencyManager>::Awake();
}

// Both totals stay 0: the initial amount is not counted as an increase.
CurrencyAccount CurrencyManager::NewAccount(const CurrencySO& definition) const {
  CurrencyAccount account;
  account.Balance = definition.AccountInitialAmount;
  return account;
}

void CurrencyManager::LoadWallet() {
  _wallet.clear();
  if (!SaveFile::KeyExists(WalletKey)) {
    std::map<CurrencyType, CurrencyAccount> wallet;
    const std::string older = PreferenceStore::GetString(WalletKey);
    bool converted = false;
    if (!older.empty()) {
      JsonResult<std::map<int, CurrencyAccount>> read = JsonUtil::DictFromJson<int, CurrencyAccount>(older);
      if (read.IsOk()) {
        for (const auto& [key, account] : read.Value) {
          if (!IsKnownType(key)) {
            // Kept as it is: a later version may know the currency.
            Log::Warning("Older wallet holds an unknown currency type {}; it is kept as it is", key);
            // The number becomes text because stored accounts are keyed by text: type 7 is kept
            // under "7" and goes back under "7".
            _unknownAccounts[std::to_string(key)] = ToJsonValue(account);
            continue;
          }
          wallet[static_cast<CurrencyType>(key)] = account;
        }
        // Set even if no known account was found; the loop at the end then supplies the missing
        // ones.
        converted = true;
        Log::Info("Converted the older wallet from the preference store");
      } else {
        Log::Error("Older wallet text cannot be read, a new wallet is made: {}", read.Error.Message);
      }
    }
    if (!converted) {
      for (const auto& definition : _supportedCurrencyList) {
        if (definition && !wallet.contains(definition->Type)) wallet[definition->Type] = NewAccount(*definition);
      }
    }
    _wallet = std::move(wallet);
    // Saved before the read below, so that read finds this wallet. If nothing could be written,
    // _wallet already holds it and serves as the working copy.
    SaveWallet();
  }

  StorageValue<nlohmann::json> stored = SaveFile::LoadJson(WalletKey);
  if (stored.IsOk() && stored.Value.is_object()) {
    // The stored copy replaces what was built above. Both maps are emptied, since the loop sorts
    // each stored entry into one of them again.
    _wallet.clear();
    _unknownAccounts.clear();
    bool damaged = false;
    for (const auto& [key, value] : stored.Value.items()) {
      int type = 0;
      auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), type);
      // The whole key must be a number: "0" gives GoldCoin, while "0x" stops at the x and "7" is
      // not a listed type, so both are kept as unknown.
      if (error != std::errc() || end != key.data() + key.size() || !IsKnownType(type)) {
        Log::Warning("Wallet holds an unknown currency type \"{}\"; it is kept as it is", key);
        _unknownAccounts[key] = value;
        continue;
      }
      JsonResult<CurrencyAccount> account = FromJsonValue<CurrencyAccount>(value);
      if (!account.IsOk()) {
        Log::Error("Wallet account \"{}\" cannot be read ({}); it starts again", key, account.Error.Message);
        damaged = true;
        // Skipping leaves the currency out of _wallet, so the last loop opens a new account for it
        // if it is supported.
        continue;
      }
      const CurrencySO* definition = GetCurrencySO(static_cast<CurrencyType>(type));
      // Without a definition there is no configured limit, so only the floor of 0 can be broken.
      const int limit = definition ? definition->AccountUpperLimitAmount : std::numeric_limits<int>::max();
      if (account.Value.Balance < 0 || account.Value.Balance > limit) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. With a limit of 100, a balance of 250 becomes 100 and -5 becomes 0.
        int clamped = std::clamp(account.Value.Balance, 0, std::max(limit, 0));
        Log::Error("Wallet account \"{}\" holds a balance {} outside 0 .. {}; it is set to {}", key,
                   account.Value.Balance, limit, clamped);
        account.Value.Balance = clamped;
        damaged = true;
      }
      _wallet[static_cast<CurrencyType>(type)] = account.Value;
    }
    if (damaged) {
      // The original must be set aside before SaveWallet writes the repaired wallet over it.
      KeepAside(stored.Value);
      SaveWallet();
    }
  } else if (stored.IsOk()) {
    Log::Error("The stored wallet is {}, not an object of accounts; a new wallet is made",
               JsonText::Describe(stored.Value));
    KeepAside(stored.Value);
  } else {
    // The wallet built above (if any) stays in memory; a damaged file is logged and rebuilt.
    // With saving off the fresh wallet was never written, so its absence says nothing new.
    if (SaveFile::IsSavingEnabled() || stored.Status.Kind != StorageErrorKind::NotFound) LogStorageError(stored.Status);
  }

  bool added = false;
  // Runs after every outcome above, so it covers a currency newly added to the list as well as an
  // account dropped as unreadable.
  for (const auto& definition : _supportedCurrencyList) {
    if (definition && !_wallet.contains(definition->Type)) {
      _wallet[definition->Type] = NewAccount(*definition);
      added = true;
    }
  }
  if (added) SaveWallet();
  // Set after storage failures too: the wallet in memory is usable then, and GetCurrencyAccount
  // returns nullptr until this is true.
  _walletLoaded = true;
}

void CurrencyManager::SaveWallet() const {
  // Accounts of currencies this version does not know go back as they were read.
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [key, value] : _unknownAccounts) stored[key] = value;
  // The key is the enumerator's integer as text, the form LoadWallet parses: GoldCoin is stored
  // under "0".
  for (const auto& [type, account] : _wallet) stored[std::to_string(static_cast<int>(type))] = ToJsonValue(account);
  StorageResult result = SaveFile::SaveJson(WalletKey, stored);
  LogStorageError(result);
}

void CurrencyManager::KeepAside(const nlohmann::json& original) const {
  // The first damaged wallet is kept beside the live one, as other damaged records are.
  const std::string aside = std::string(WalletKey) + ".unreadable";
  if (SaveFile::KeyExists(aside)) return;
  StorageResult result = SaveFile::SaveJson(aside, original);
  CHECK_OR_RETURN_VOID(result.IsOk(), "{}", StorageErrorMessage(result));
  Log::Warning("The damaged wallet is kept as \"{}\"", aside);
}

// Null entries in the list are skipped. The definition stays owned by the list, so callers must
// not delete it.
const CurrencySO* CurrencyManager::GetCurrencySO(CurrencyType type) const {
  for (const auto& definition : _supportedCurrencyList) {
    if (definition && definition->Type == type) return definition.get();
  }
  return nullptr;
}

// The pointer leads into _wallet, so later increases and decreases show through it. It must not be
// kept across LoadWallet, which clears the map.
const CurrencyAccount* CurrencyManager::GetCurrencyAccount(CurrencyType type) const {
  if (!_walletLoaded) return nullptr;
  auto found = _wallet.find(type);
  return found == _wallet.end() ? nullptr : &found->second;
}

bool CurrencyManager::HasSufficientBalance(CurrencyType type, int amount) const {
  const CurrencyAccount* account = GetCurrencyAccount(type);
  return account != nullptr && account->Balance >= amount;
}

// Needs the definition as well as the account, because the upper limit lives in the definition.
void CurrencyManager::IncreaseCurrency(CurrencyType type, CurrencyChangeSource /*source*/, int amount) {
  auto found = _wallet.find(type);
  const CurrencySO* definition = GetCurrencySO(type);
  CHECK_OR_RETURN_VOID(found != _wallet.end() && definition != nullptr,
                       "CurrencyManager: no account or definition for currency type {}", CurrencyTypeName(type));
  CurrencyAccount& account = found->second;
  if (amount < 0) {
    // A negative increase would slip past the floor of 0; decreases go through DecreaseCurrency.
    Log::Error("CurrencyManager: increase by a negative amount {} refused", amount);
  } else if (static_cast<long long>(account.Balance) + amount > definition->AccountUpperLimitAmount) {
    // The sum above is taken in long long, so it cannot wrap before the comparison. With a balance
    // of 90 and a limit of 100, an increase of 10 is accepted and 11 is refused.
    Log::Error("Currency overflow!");
  } else {
    account.Balance += amount;
    // The running total stops at the largest int instead of overflowing; it has no effect on the
    // balance.
    account.TotalIncrease = static_cast<int>(std::min<long long>(static_cast<long long>(account.TotalIncrease) + amount,
                                                                  std::numeric_limits<int>::max()));
  }
  SaveWallet();
}

// Only the floor matters here, so no definition is needed. From a balance of 30, a decrease of 30
// leaves 0 and one of 31 is refused.
void CurrencyManager::DecreaseCurrency(CurrencyType type, CurrencyChangeSource /*source*/, int amount) {
  auto found = _wallet.find(type);
  CHECK_OR_RETURN_VOID(found != _wallet.end(), "CurrencyManager: no account for currency type {}",
                       CurrencyTypeName(type));
  CurrencyAccount& account = found->second;
  if (amount < 0) {
    Log::Error("CurrencyManager: decrease by a negative amount {} refused", amount);
  } else if (account.Balance < amount) {
    Log::Error("Currency Insufficient");
  } else {
    account.Balance -= amount;
    account.TotalDecrease = static_cast<int>(std::min<long long>(static_cast<long long>(account.TotalDecrease) + amount,
                                                                  std::numeric_limits<int>::max()));
  }
  SaveWallet();
}

void CurrencyManager::CheckSupportedCurrencies() const {
  for (CurrencyType type : AllCurrencyTypes) {
    int count = 0;
    // Counts all matches instead of asking GetCurrencySO, which stops at the first and would hide
    // a duplicate.
    for (const auto& definition : _supportedCurrencyList) {
      if (definition && definition->Type == type) ++count;
    }
    if (count == 0) {
      Log::Error("CurrencyManager: _supportedCurrencyList hasn't covers all currency types yet.Check type {}",
                 CurrencyTypeName(type));
    } else if (count > 1) {
      Log::Error("CurrencyManager: There's duplicate currency types exist in _supportedCurrencyList.Check type {}",
                 CurrencyTypeName(type));
    }
  }
}
