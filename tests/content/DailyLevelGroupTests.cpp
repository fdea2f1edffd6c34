// Daily level groups: registration by month (first loaded wins), a day's level found by its name,
// and a strict read where one bad level is reported with its month and day and the rest loads.
#include "content/RemoteAssetManager.h"
#include "runtime/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A new level already holds one score target, which makes index 0 valid here. Tests use the score
// as a mark to tell which of several levels with the same name was kept.
nlohmann::json LevelJson(const std::string& name, int score = 100) {
  Level level(name);
  level.TargetsToCollect[0].AmountRequire = score;
  return level.ToJson();
}

// Neither the month nor the levels are checked here, so the same helper also builds groups that
// the registry has to refuse.
std::string GroupText(const std::string& month, const std::vector<nlohmann::json>& levels) {
  return nlohmann::json{{"Month", month}, {"Levels", levels}}.dump();
}

class DailyLevelGroupTest : public RuntimeTest {
 protected:
  // The base set-up runs first, since the registry is attached to the tree that Root() gives.
  void SetUp() override {
    RuntimeTest::SetUp();
    _registry = Root().CreateChild("Registry")->AddComponent<RemoteAssetManager>();
  }
  RemoteAssetManager* _registry = nullptr;
};

// Three levels are loaded for a month of 28 days. Day 4 is a valid date without a level, so the
// lookup gives null and logs an error, and does not fall back to another day.
TEST_F(DailyLevelGroupTest, AGroupWithFewerLevelsThanDaysHasNoLevelPastItsList) {
  LogCapture log;
  _registry->LoadDailyLevelGroups({GroupText("2026-02", {LevelJson("2026-02-01"), LevelJson("2026-02-02"),
                                                         LevelJson("2026-02-03")})});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteAsset: Load Daily level group 2026-02 sucessfully."));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteAsset: Load DailyLevelGroup Completed, count: 1"));
  ASSERT_NE(_registry->GetDailyLevel("2026-02-03"), nullptr);
  EXPECT_EQ(_registry->GetDailyLevel("2026-02-04"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteAsset: DailyLevel day=[2026-02-04] not found"));
  // A month with no group at all, and a text that is not a day.
  EXPECT_EQ(_registry->GetDailyLevel("2026-03-01"), nullptr);
  // A missing month is logged under its own message, with the month taken from the asked day.
  EXPECT_EQ(_registry->GetDailyLevelGroup("2026-03"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteAsset: DailyLevelGroup monthYear=[2026-03] not found"));
  EXPECT_EQ(_registry->GetDailyLevel("yesterday"), nullptr);
}

TEST_F(DailyLevelGroupTest, TheFirstLoadedMonthWinsAndTheDuplicateIsLoggedWhole) {
  LogCapture log;
  // The two groups differ in score and in length, so the checks below can tell keeping the first
  // from replacing it or merging the two.
  const std::string first = GroupText("2026-10", {LevelJson("2026-10-01", 300)});
  const std::string second = GroupText("2026-10", {LevelJson("2026-10-01", 900), LevelJson("2026-10-02")});
  _registry->LoadDailyLevelGroups({first, second, GroupText("2026-11", {LevelJson("2026-11-01")})});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteAsset: Read duplicate month level groups, Json: " + second));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // reported once
  // This count covers the three texts passed in, the refused one included, while the list checked
  // next holds only two months.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "RemoteAsset: Load DailyLevelGroup Completed, count: 3"));
  ASSERT_EQ(_registry->DailyLevelGroupList().size(), 2u);
  EXPECT_EQ(_registry->DailyLevelGroupList()[0]->Month, "2026-10");
  EXPECT_EQ(_registry->DailyLevelGroupList()[1]->Month, "2026-11");
  EXPECT_EQ(_registry->GetDailyLevel("2026-10-01")->GetTargetScore(), 300);
  // Day 2 exists only in the refused group, so null here shows that its levels were not added to
  // the month already loaded.
  EXPECT_EQ(_registry->GetDailyLevel("2026-10-02"), nullptr);
  // Unloading has to empty the list and also the lookup by month. If the lookup kept an entry, the
  // last check would still find the group.
  _registry->UnloadAllRemoteAsset();
  EXPECT_TRUE(_registry->DailyLevelGroupList().empty());
  EXPECT_EQ(_registry->GetDailyLevelGroup("2026-10"), nullptr);
}

// Scores 10, 50 and 55 mark the three entries. A lookup by position would return the level with
// score 50 for day 2, although that level belongs to day 5.
TEST_F(DailyLevelGroupTest, ADayIsFoundByItsNameNotItsPlace) {
  // Day 2 is missing; the list's second entry is day 5, the third repeats day 5.
  _registry->LoadDailyLevelGroup(GroupText("2026-12", {LevelJson("2026-12-01", 10), LevelJson("2026-12-05", 50),
                                                       LevelJson("2026-12-05", 55)}));
  LogCapture log;
  EXPECT_EQ(_registry->GetDailyLevel("2026-12-02"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteAsset: DailyLevel day=[2026-12-02] not found"));
  ASSERT_NE(_registry->GetDailyLevel("2026-12-05"), nullptr);
  EXPECT_EQ(_registry->GetDailyLevel("2026-12-05")->GetTargetScore(), 50);  // the first match
  // The result points into the group's own Levels and is not a copy, so it must not be used after
  // the group is unloaded.
  EXPECT_EQ(_registry->GetDailyLevel("2026-12-05"), &_registry->GetDailyLevelGroup("2026-12")->Levels[1]);
}

// Each case puts one broken level between two good ones and adds a second month behind them. That
// shows that reading goes on both within the group and with the next group.
TEST_F(DailyLevelGroupTest, ABadLevelIsReportedWithItsMonthAndDayWhileTheRestLoads) {
  struct Case {
    const char* What;
    nlohmann::json Level;
    std::string Message;
  };
  // Each broken level starts as a valid one and gets a single change, so no other rule can be the
  // cause of the error.
  nlohmann::json wrongType = LevelJson("2027-01-02");
  wrongType["TargetsToCollect"][0]["Type"] = "Score";
  nlohmann::json noName = LevelJson("2027-01-02");
  noName.erase("Name");
  nlohmann::json shortBoard = LevelJson("2027-01-02");
  // Removes the first tile, which leaves 99 of the 100 the board needs.
  shortBoard["BlocksOnBoard"].erase(0);
  nlohmann::json unknownKey = LevelJson("2027-01-02");
  unknownKey["Targets"] = nlohmann::json::array();
  // The day in the message is the place in the list counted from 1, so the middle entry is day 2.
  // The level's name follows in brackets when it could be read, which is why the cases with no
  // name and with a plain number lack it.
  const Case cases[] = {
      {"a wrong type", wrongType, "2027-01 day 2 (2027-01-02): TargetsToCollect[0].Type: expected an integer"},
      {"a missing name", noName, "2027-01 day 2: Name: missing"},
      {"a short board", shortBoard, "2027-01 day 2 (2027-01-02): BlocksOnBoard: expected 100 tiles"},
      {"an unknown key", unknownKey, "2027-01 day 2 (2027-01-02): Targets: unknown key"},
      {"not an object", nlohmann::json(7), "2027-01 day 2: expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The cases share one registry. Without unloading, 2027-01 would still be taken from the case
    // before, and the new group would be refused as a duplicate month.
    _registry->UnloadAllRemoteAsset();
    // A new capture for each case keeps an earlier message from satisfying this one's check.
    LogCapture log;
    _registry->LoadDailyLevelGroups({GroupText("2027-01", {LevelJson("2027-01-01"), c.Level, LevelJson("2027-01-03")}),
                                     GroupText("2027-02", {LevelJson("2027-02-01")})});
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.Message)) << "expected: " << c.Message;
    EXPECT_NE(_registry->GetDailyLevel("2027-01-01"), nullptr);
    EXPECT_NE(_registry->GetDailyLevel("2027-01-03"), nullptr);
    EXPECT_NE(_registry->GetDailyLevel("2027-02-01"), nullptr);
    // The bad level is left out altogether, with no empty level in its place. The level for day 3
    // therefore moves up to index 1, which does no harm because days are found by name.
    EXPECT_EQ(_registry->GetDailyLevelGroup("2027-01")->Levels.size(), 2u);
  }
}

TEST_F(DailyLevelGroupTest, AnUnusableGroupTextIsLoggedAndTheNextStillLoads) {
  // In order: broken JSON, no month, a month that is not year and month, a month given as a
  // number, and levels that are not a list. These faults concern the group itself, so nothing of
  // it is loaded.
  const std::string texts[] = {
      "{not json",
      nlohmann::json{{"Levels", nlohmann::json::array()}}.dump(),
      GroupText("October", {}),
      nlohmann::json{{"Month", 202610}, {"Levels", nlohmann::json::array()}}.dump(),
      nlohmann::json{{"Month", "2026-10"}, {"Levels", "none"}}.dump(),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    LogCapture log;
    EXPECT_FALSE(_registry->LoadDailyLevelGroup(text));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteAsset: Daily level group: level group: "));
  }
  // The last refused text named this same month. That it loads now shows that a refused group does
  // not occupy its month.
  EXPECT_TRUE(_registry->LoadDailyLevelGroup(GroupText("2026-10", {LevelJson("2026-10-01")})));
  EXPECT_NE(_registry->GetDailyLevel("2026-10-01"), nullptr);
}

}  // namespace
