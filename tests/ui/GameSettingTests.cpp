/*
 * Checks that player settings get sensible defaults, are stored at each change and survive a
 * restart. Settings are held in memory by GameSetting and kept as one JSON record in
 * PreferenceStore. A restart is imitated by dropping the first and reloading the second, in that
 * order, after which the getters read the record by themselves. Records that are older, damaged or
 * out of range are written directly to the store.
 */
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "runtime/Text.h"
#include "support/TestSupport.h"
#include "ui/sounds/GameSetting.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {
class GameSettingTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(_dir); }
  void TearDown() override { GameSetting::Reset(); }
  // The order matters: the folder is chosen first, the store is then read again from it, and the
  // settings held in memory are dropped last so that the next use takes them from the new store.
  void Use(const TempDir& dir) {
    SaveFile::SetBaseFolder(dir.Path());
    PreferenceStore::Reload();
    GameSetting::Reset();
  }
  // With no record the fallback text parses to a JSON null, so a comparison fails plainly instead
  // of the parser throwing.
  nlohmann::json Stored() { return nlohmann::json::parse(PreferenceStore::GetString("GameSetting", "null")); }

  TempDir _dir;
};

TEST_F(GameSettingTest, FirstStartMutesMusicKeepsSoundAndSavesAtOnce) {
  // Makes sure the record found below was written by Load and was not there before.
  ASSERT_FALSE(PreferenceStore::HasKey("GameSetting"));
  GameSetting::Load();
  EXPECT_TRUE(GameSetting::MuteMusic());
  EXPECT_FALSE(GameSetting::MuteSound());
  EXPECT_TRUE(GameSetting::ColourfulBlocks());
  // The whole object is compared, so a field added to or lost from the record fails here too.
  EXPECT_EQ(Stored(),
            (nlohmann::json{{"muteMusic", true}, {"muteSound", false}, {"fairDeals", false}, {"colourfulBlocks", true},
                            {"patternMarks", false}, {"leftHanded", false}, {"dragOffset", 1}, {"reducedMotion", false}, {"largerText", false}}));
}

// A record written before the block look existed keeps its sound settings and reads as colourful;
// the classic look, once chosen, survives a restart.
TEST_F(GameSettingTest, OlderRecordReadsColourfulAndTheClassicLookIsKept) {
  ASSERT_TRUE(PreferenceStore::SetString("GameSetting", R"({"muteMusic":false,"muteSound":true})").IsOk());
  GameSetting::Load();
  EXPECT_FALSE(GameSetting::MuteMusic());
  EXPECT_TRUE(GameSetting::MuteSound());
  EXPECT_TRUE(GameSetting::ColourfulBlocks());
  ASSERT_TRUE(GameSetting::SetColourfulBlocks(false));
  // Both layers are emptied; without the reload, a value that never reached the disk could still
  // look saved.
  GameSetting::Reset();
  PreferenceStore::Reload();
  EXPECT_FALSE(GameSetting::ColourfulBlocks());
  EXPECT_TRUE(GameSetting::MuteSound());
}

TEST_F(GameSettingTest, EveryChangeIsSavedAndReadBack) {
  // No Load comes first: a setter works from a fresh state and stores at once.
  GameSetting::SetMuteSound(true);
  EXPECT_EQ(Stored()["muteSound"], true);
  GameSetting::SetMuteMusic(false);
  EXPECT_EQ(Stored()["muteMusic"], false);
  GameSetting::Reset();
  PreferenceStore::Reload();
  EXPECT_FALSE(GameSetting::MuteMusic());
  EXPECT_TRUE(GameSetting::MuteSound());
}

TEST_F(GameSettingTest, DamagedRecordGivesDefaultsAndIsKeptUntilAChange) {
  struct Case {
    const char* Text;
  };
  // Three kinds of damage: text that does not parse, a field of the wrong type, and valid JSON
  // that is not an object.
  for (const Case& c : {Case{"not json"}, Case{"{\"muteMusic\": 3}"}, Case{"[]"}}) {
    ASSERT_TRUE(PreferenceStore::SetString("GameSetting", c.Text).IsOk());
    GameSetting::Reset();
    LogCapture log;
    GameSetting::Load();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[GameSetting]")) << c.Text;
    EXPECT_TRUE(GameSetting::MuteMusic()) << c.Text;
    EXPECT_FALSE(GameSetting::MuteSound()) << c.Text;
    // Reading must not write the defaults back, so the damaged text stays as it was.
    EXPECT_EQ(PreferenceStore::GetString("GameSetting"), c.Text);
  }
  // The first change replaces the damaged record with a complete one: the defaults plus this
  // change.
  GameSetting::SetMuteSound(true);
  EXPECT_EQ(Stored(),
            (nlohmann::json{{"muteMusic", true}, {"muteSound", true}, {"fairDeals", false}, {"colourfulBlocks", true},
                            {"patternMarks", false}, {"leftHanded", false}, {"dragOffset", 1}, {"reducedMotion", false}, {"largerText", false}}));
}

TEST_F(GameSettingTest, FairDealsAreOffInAnOlderRecordAndKeptOnceTurnedOn) {
  ASSERT_TRUE(PreferenceStore::SetString("GameSetting", "{\"muteMusic\":false,\"muteSound\":true}").IsOk());
  GameSetting::Load();
  EXPECT_FALSE(GameSetting::FairDeals());
  // The stored false differs from the default of true, so it shows that the old record was really
  // read.
  EXPECT_FALSE(GameSetting::MuteMusic()) << "the older fields are read as they were";
  ASSERT_TRUE(GameSetting::SetFairDeals(true));
  EXPECT_EQ(Stored()["fairDeals"], true);
  GameSetting::Reset();
  PreferenceStore::Reload();
  EXPECT_TRUE(GameSetting::FairDeals());
  EXPECT_TRUE(GameSetting::MuteSound());
}
// The play settings: an older record reads them as off, right-handed and the normal offset; a
// drag offset out of range reads as normal; each change survives a restart.
TEST_F(GameSettingTest, PlaySettingsDefaultInAnOlderRecordAndSurviveARestart) {
  ASSERT_TRUE(PreferenceStore::SetString("GameSetting", R"({"muteMusic":false,"colourfulBlocks":true})").IsOk());
  GameSetting::Load();
  EXPECT_FALSE(GameSetting::PatternMarks());
  EXPECT_FALSE(GameSetting::LeftHanded());
  EXPECT_EQ(GameSetting::LiftOffset(), DragOffset::Normal);
  EXPECT_FALSE(GameSetting::ReducedMotion());
  EXPECT_FALSE(GameSetting::LargerText());
  EXPECT_EQ(Text::SharedScale(), 1.0f);
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  ASSERT_TRUE(GameSetting::SetLargerText(true));
  // The setter changes the shared text scale at once, with no restart needed.
  EXPECT_EQ(Text::SharedScale(), GameSetting::LargerTextScale);
  ASSERT_TRUE(GameSetting::SetPatternMarks(true));
  ASSERT_TRUE(GameSetting::SetLeftHanded(true));
  ASSERT_TRUE(GameSetting::SetLiftOffset(DragOffset::High));
  GameSetting::Reset();
  PreferenceStore::Reload();
  EXPECT_TRUE(GameSetting::PatternMarks());
  EXPECT_TRUE(GameSetting::LeftHanded());
  EXPECT_EQ(GameSetting::LiftOffset(), DragOffset::High);
  EXPECT_TRUE(GameSetting::ReducedMotion());
  EXPECT_TRUE(GameSetting::LargerText());
  EXPECT_EQ(Text::SharedScale(), GameSetting::LargerTextScale) << "applied when the record is read";
  // The value from the older record has come through five later writes of other settings.
  EXPECT_FALSE(GameSetting::MuteMusic());

  // -1 and 3 lie just outside the accepted offsets, and 1000 lies far outside.
  for (int stored : {-1, 3, 1000}) {
    ASSERT_TRUE(PreferenceStore::SetString("GameSetting", "{\"dragOffset\":" + std::to_string(stored) + "}").IsOk());
    GameSetting::Reset();
    GameSetting::Load();
    EXPECT_EQ(GameSetting::LiftOffset(), DragOffset::Normal) << stored;
  }
}
}  // namespace
