/*
 * Checks that a collected state dump reflects the game at the moment of collection. The one test
 * collects before anything exists, then saves statistics and finished games, creates a wallet and
 * selects a locale, and collects again to compare the JSON. The fixture supplies a temporary save
 * folder and registers the sections around the test.
 */
#include "classic/ClassicDataManager.h"
#include "classic/ClassicStateDump.h"
#include "content/LocalizationManager.h"
#include "runtime/SaveFile.h"
#include "runtime/StateDump.h"
#include "services/CurrencyManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
class ClassicStateDumpTest : public RuntimeTest {
 protected:
  // The save folder is redirected before a test can save, and old sections are cleared before
  // Register adds the ones under test, since the last check compares section counts.
  void SetUp() override {
    RuntimeTest::SetUp();
    SaveFile::SetBaseFolder(_dir.Path());
    LocalizationManager::Reset();
    StateDump::Clear();
    ClassicStateDump::Register();
  }
  void TearDown() override {
    ClassicStateDump::Unregister();
    LocalizationManager::Reset();
    RuntimeTest::TearDown();
  }
  TempDir _dir;
};
}  // namespace

TEST_F(ClassicStateDumpTest, DumpShowsStatisticsWalletAndLocaleAsTheyAreNow) {
  nlohmann::json before = StateDump::Collect();
  // On a non-const json object, operator[] yields null for an absent key too, so this holds
  // whether the section is null or not there.
  EXPECT_TRUE(before["classic"].is_null());
  EXPECT_TRUE(before["wallet"].is_null());

  ClassicGameStatistics statistics;
  statistics.Record(ScoreRecordType::BEST_WEEK) = ClassicPeroidRecord{420, std::string("2026-02-03 04:05:06"), true};
  statistics.ScoreAccumulation = 9000;
  statistics.TutorialIndex = -1;
  ClassicDataManager::SaveStatistics(statistics);
  ClassicDataManager::AddFinishedGame(ClassicFinishedGame());
  ClassicDataManager::AddFinishedGame(ClassicFinishedGame());

  auto gold = std::make_shared<CurrencySO>();
  gold->AccountInitialAmount = 12;
  gold->AccountUpperLimitAmount = 999;
  auto* wallet = Root().CreateChild("Wallet")->AddComponent<CurrencyManager>(std::vector<std::shared_ptr<CurrencySO>>{gold});
  // 12 to start with plus 3 gives the balance of 15 expected below; only the 3 counts as an
  // increase.
  wallet->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, 3);
  ASSERT_TRUE(LocalizationManager::LoadLocaleText("de", R"({"Common": {"CONTINUE": "Weiter"}})"));
  ASSERT_TRUE(LocalizationManager::SelectLocale("de"));

  nlohmann::json dump = StateDump::Collect();
  const nlohmann::json& classic = dump["classic"];
  EXPECT_EQ(classic["PeriodRecords"]["BEST_WEEK"]["RecordValue"], 420);
  EXPECT_EQ(classic["PeriodRecords"]["BEST_WEEK"]["RecordTime"], "2026-02-03 04:05:06");
  EXPECT_EQ(classic["PeriodRecords"]["BEST_WEEK"]["HasBreakedInThisGame"], true);
  EXPECT_EQ(classic["PeriodRecords"]["BEST_EVER"]["RecordValue"], 0);
  EXPECT_EQ(classic["ScoreAccumulation"], 9000);
  EXPECT_EQ(classic["TutorialIndex"], -1);
  EXPECT_EQ(classic["FinishedGames"], 2);
  // Comparing the whole object also fails on an extra currency or field.
  EXPECT_EQ(dump["wallet"], (nlohmann::json{{"GoldCoin", {{"Balance", 15}, {"TotalIncrease", 3}, {"TotalDecrease", 0}}}}));
  EXPECT_EQ(dump["locale"], "de");

  // Registering again replaces the sections instead of doubling them.
  ClassicStateDump::Register();
  EXPECT_EQ(StateDump::Collect().size(), dump.size());
}
