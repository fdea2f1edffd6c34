/*
 * Checks the wallet through a manager placed in a scene and backed by a save file in a temporary
 * folder. Adding the manager loads the stored wallet, converts an older preference text, or
 * creates accounts from the supplied definitions. Tests then change balances and compare the live
 * account with the stored one, since the two must agree after accepted and refused changes alike.
 * Restart replaces the manager while keeping the files, which is how loading is exercised.
 */
#include "common/JsonUtil.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "services/CurrencyManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Each call makes a new object, so passing Gold() twice gives two separate definitions of one
// currency type, as the duplicate check needs.
std::shared_ptr<CurrencySO> Gold(int initial = 20, int limit = 100) {
  auto gold = std::make_shared<CurrencySO>();
  gold->Type = CurrencyType::GoldCoin;
  gold->Icon = "coin";
  gold->AccountInitialAmount = initial;
  gold->AccountUpperLimitAmount = limit;
  return gold;
}

class CurrencyManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveFile::SetBaseFolder(_dir.Path());
  }

  // The default argument is evaluated anew for each call, so managers do not share a definition.
  // The account is ready as soon as this returns; no frame has to be stepped.
  CurrencyManager* AddManager(std::vector<std::shared_ptr<CurrencySO>> list = {Gold()}) {
    return Root().CreateChild("Wallet")->AddComponent<CurrencyManager>(std::move(list));
  }
  // A new scene start: the old manager is gone, a new one loads from storage.
  CurrencyManager* Restart(std::vector<std::shared_ptr<CurrencySO>> list = {Gold()}) {
    // Only the base class versions are called, so the save folder stays as it is and the new
    // manager reads what the old one wrote. Pointers to the old manager or its accounts are
    // invalid from here on.
    RuntimeTest::TearDown();
    RuntimeTest::SetUp();
    return AddManager(std::move(list));
  }
  // The wallet as the save file holds it.
  static CurrencyAccount StoredGold() {
    StorageValue<std::map<std::string, CurrencyAccount>> stored =
        SaveFile::Load<std::map<std::string, CurrencyAccount>>(CurrencyManager::WalletKey);
    EXPECT_TRUE(stored.IsOk());
    // Accounts are keyed by the currency type's number as text, and gold is "0". Indexing a map
    // adds a default account when the key is missing, so a missing gold account shows up as a
    // failed comparison in the caller, not as an error here.
    return stored.Value["0"];
  }
  // Reaches the balance through a normal increase, so the difference also counts towards
  // TotalIncrease: going from 20 to 95 adds 75. It can only raise the balance, because a lower
  // target makes a negative amount, which the manager refuses. The account must already exist.
  static void SetBalance(CurrencyManager* manager, int balance) {
    manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::IAPSystem,
                              balance - manager->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance);
  }

  TempDir _dir;
};
}  // namespace

TEST_F(CurrencyManagerTest, FirstStartCreatesAGoldAccountWithTheInitialAmount) {
  CurrencyManager* manager = AddManager();
  EXPECT_EQ(CurrencyManager::Instance(), manager);
  ASSERT_NE(manager->GetCurrencyAccount(CurrencyType::GoldCoin), nullptr);
  // The fields are balance, total increase and total decrease. The initial amount is not counted
  // as an increase.
  EXPECT_EQ(*manager->GetCurrencyAccount(CurrencyType::GoldCoin), (CurrencyAccount{20, 0, 0}));
  EXPECT_EQ(StoredGold(), (CurrencyAccount{20, 0, 0}));
  EXPECT_EQ(manager->GetCurrencySO(CurrencyType::GoldCoin)->Icon, "coin");
  EXPECT_TRUE(manager->HasSufficientBalance(CurrencyType::GoldCoin, 20));
  // Having exactly the price is enough: 20 covers 20 but not 21.
  EXPECT_FALSE(manager->HasSufficientBalance(CurrencyType::GoldCoin, 21));
}

TEST_F(CurrencyManagerTest, IncreaseIsRefusedWholePastTheLimit) {
  CurrencyManager* manager = AddManager();
  SetBalance(manager, 95);
  struct Case {
    int Amount;
    int Balance;
    bool Overflow;
  };
  // The cases run in order on one manager, each starting from the balance the last one left. With
  // a limit of 100, 95 + 10 and 95 + 6 are refused whole instead of being topped up to 100, 95 + 5
  // lands exactly on the limit, and after that even 1 is too much. Adding 0 at the limit is no
  // overflow.
  for (const Case& c : std::vector<Case>{{10, 95, true}, {6, 95, true}, {5, 100, false}, {1, 100, true}, {0, 100, false}}) {
    // A new capture for each case keeps an overflow logged by one case from counting for the next.
    LogCapture log;
    manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, c.Amount);
    EXPECT_EQ(manager->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance, c.Balance) << c.Amount;
    EXPECT_EQ(log.Contains(LogLevel::Error, "Currency overflow!"), c.Overflow) << c.Amount;
    EXPECT_EQ(StoredGold(), *manager->GetCurrencyAccount(CurrencyType::GoldCoin)) << c.Amount;
  }
  // 75 from SetBalance plus the one accepted 5; refused amounts leave the total alone.
  EXPECT_EQ(manager->GetCurrencyAccount(CurrencyType::GoldCoin)->TotalIncrease, 80);
}

TEST_F(CurrencyManagerTest, DecreaseIsRefusedBelowZero) {
  CurrencyManager* manager = AddManager({Gold(5, 100)});
  {
    LogCapture log;
    manager->DecreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GameContinue, 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Currency Insufficient"));
  }
  EXPECT_EQ(*manager->GetCurrencyAccount(CurrencyType::GoldCoin), (CurrencyAccount{5, 0, 0}));
  // Spending down to exactly zero is allowed, and the amount goes into the total decrease.
  manager->DecreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GameContinue, 5);
  EXPECT_EQ(*manager->GetCurrencyAccount(CurrencyType::GoldCoin), (CurrencyAccount{0, 0, 5}));
  EXPECT_EQ(StoredGold(), (CurrencyAccount{0, 0, 5}));
}

TEST_F(CurrencyManagerTest, NegativeAmountsAreRefused) {
  CurrencyManager* manager = AddManager({Gold(5, 100)});
  LogCapture log;
  manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::TreasureBox, -10);
  // Without the sign check this would pay out: 5 - (-10) is 15.
  manager->DecreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GameContinue, -10);
  EXPECT_EQ(*manager->GetCurrencyAccount(CurrencyType::GoldCoin), (CurrencyAccount{5, 0, 0}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "negative amount"));
}

TEST_F(CurrencyManagerTest, WalletSurvivesARestartAndIgnoresTheOlderTextAfterwards) {
  CurrencyManager* manager = AddManager();
  manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, 30);
  // Written after the wallet was saved, so both sources exist at the restart. The save file must
  // win: 20 + 30 gives 50, not the 7 in this text.
  ASSERT_TRUE(PreferenceStore::SetString("CurrencyWallet", R"({"keys":[0],"values":[{"Balance":7}]})").IsOk());
  manager = Restart();
  EXPECT_EQ(*manager->GetCurrencyAccount(CurrencyType::GoldCoin), (CurrencyAccount{50, 30, 0}));
}

TEST_F(CurrencyManagerTest, OlderPreferenceTextIsConvertedOnce) {
  struct Case {
    const char* Name;
    std::string Text;
    CurrencyAccount Expected;
    const char* Logged;  // an error the conversion logs, or ""
  };
  // Keys and values are paired by position up to the shorter list, and an absent field such as
  // TotalDecrease reads as 0. A type without a definition is skipped, so gold then starts with its
  // initial 20. One value of the wrong type discards the whole text, not just that field.
  const std::vector<Case> cases = {
      {"one account", R"({"keys":[0],"values":[{"Balance":64,"TotalIncrease":80,"TotalDecrease":16}]})", {64, 80, 16}, ""},
      {"longer keys keep the pairs that exist", R"({"keys":[0,0],"values":[{"Balance":9,"TotalIncrease":9}]})",
       {9, 9, 0}, JsonUtil::DictLengthMismatchMessage},
      {"no accounts: a new one is added", R"({"keys":[],"values":[]})", {20, 0, 0}, ""},
      {"unknown type skipped", R"({"keys":[5],"values":[{"Balance":1}]})", {20, 0, 0}, ""},
      {"not JSON: a new wallet", "{broken", {20, 0, 0}, "Older wallet text cannot be read"},
      {"wrong types: a new wallet", R"({"keys":[0],"values":[{"Balance":"rich"}]})", {20, 0, 0},
       "Older wallet text cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A saved wallet takes precedence over the older text, so the one left by the previous case
    // has to go or no conversion would run.
    ASSERT_TRUE(SaveFile::DeleteFile().IsOk());
    ASSERT_TRUE(PreferenceStore::SetString("CurrencyWallet", c.Text).IsOk());
    // Must start before Restart, because the conversion happens while the manager is being added.
    LogCapture log;
    CurrencyManager* manager = Restart();
    ASSERT_NE(manager->GetCurrencyAccount(CurrencyType::GoldCoin), nullptr);
    EXPECT_EQ(*manager->GetCurrencyAccount(CurrencyType::GoldCoin), c.Expected);
    // The converted wallet is already in the save file here, without any balance change having
    // been made.
    EXPECT_EQ(StoredGold(), c.Expected);
    if (*c.Logged) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.Logged));
    }
    // The older text stays where it was.
    EXPECT_EQ(PreferenceStore::GetString("CurrencyWallet"), c.Text);
  }
}

TEST_F(CurrencyManagerTest, MissingDefinitionOrAccountChangesNothing) {
  // The braces pass an empty list; leaving the argument out would bring in the gold definition.
  CurrencyManager* manager = AddManager({});
  EXPECT_EQ(manager->GetCurrencyAccount(CurrencyType::GoldCoin), nullptr);
  EXPECT_EQ(manager->GetCurrencySO(CurrencyType::GoldCoin), nullptr);
  // Even a price of 0 is not covered when there is no account.
  EXPECT_FALSE(manager->HasSufficientBalance(CurrencyType::GoldCoin, 0));
  LogCapture log;
  manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, 5);
  manager->DecreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GameContinue, 5);
  EXPECT_EQ(manager->GetCurrencyAccount(CurrencyType::GoldCoin), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no account"));
}

TEST_F(CurrencyManagerTest, CheckSupportedCurrenciesReportsGapsAndDuplicates) {
  struct Case {
    std::vector<std::shared_ptr<CurrencySO>> List;
    const char* Logged;
  };
  for (const Case& c : std::vector<Case>{
           {{}, "CurrencyManager: _supportedCurrencyList hasn't covers all currency types yet.Check type GoldCoin"},
           {{Gold(), Gold()}, "CurrencyManager: There's duplicate currency types exist in _supportedCurrencyList.Check type GoldCoin"},
           {{Gold()}, ""},
       }) {
    // The check needs nothing but the list, so the manager is built without a scene. It is made
    // before the capture starts, so only messages from the check itself are seen.
    CurrencyManager manager(c.List);
    LogCapture log;
    manager.CheckSupportedCurrencies();
    if (*c.Logged) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.Logged));
    } else {
      EXPECT_FALSE(log.Contains(LogLevel::Error, "CurrencyManager"));
    }
  }
}

TEST_F(CurrencyManagerTest, UnknownAccountsAreKeptAndOutOfRangeBalancesClampedWithTheOriginalAside) {
  struct Case {
    const char* Name;
    int Stored;
    int Expected;
  };
  for (const Case& c : std::vector<Case>{{"over the limit", 5000, 100}, {"negative", -7, 0}, {"in range", 64, 64}}) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(SaveFile::DeleteFile().IsOk());
    // Account "9" has no definition and carries a field the account type does not have. Both must
    // come through loading and saving unchanged, so a wallet with entries this build does not know
    // loses nothing.
    nlohmann::json wallet = {{"0", {{"Balance", c.Stored}, {"TotalIncrease", 1}, {"TotalDecrease", 2}}},
                             {"9", {{"Balance", 3}, {"Shiny", true}}}};
    ASSERT_TRUE(SaveFile::SaveJson(CurrencyManager::WalletKey, wallet).IsOk());
    LogCapture log;
    CurrencyManager* manager = Restart();
    EXPECT_EQ(*manager->GetCurrencyAccount(CurrencyType::GoldCoin), (CurrencyAccount{c.Expected, 1, 2}));
    // A zero increase is accepted without altering the balance, so the stored wallet can be
    // examined after a change call with the loaded numbers intact.
    manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, 0);
    nlohmann::json stored = SaveFile::LoadJson(CurrencyManager::WalletKey).Value;
    EXPECT_EQ(stored["9"], wallet["9"]) << "the account of an unknown currency is saved back as it was";
    EXPECT_EQ(stored["0"]["Balance"], c.Expected);
    StorageValue<nlohmann::json> aside = SaveFile::LoadJson(std::string(CurrencyManager::WalletKey) + ".unreadable");
    if (c.Stored == c.Expected) {
      EXPECT_FALSE(aside.IsOk());
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    } else {
      ASSERT_TRUE(aside.IsOk());
      // The copy set aside is the whole wallet as it was stored, with 5000 or -7 in it instead of
      // the clamped 100 or 0. When nothing is clamped, no copy is made.
      EXPECT_EQ(aside.Value, wallet);
      EXPECT_TRUE(log.Contains(LogLevel::Error, "outside 0 .. 100"));
    }
  }
}
