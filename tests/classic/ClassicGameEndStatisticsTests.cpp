// A classic game's end adds it to the statistics page's figures once, whichever way it ends, and
// the figures reach the save file.
#include "ClassicFlowFixture.h"
#include "engine/PlayEngine.h"

#include <gtest/gtest.h>

namespace {
using Selection = AnalyticsManager::GameContinueSelection;

// Declined cancels the revive offer, AdClosedEarly picks the ad and leaves it before its end, and
// NoChanceLeft gets no offer at all.
enum class Ending { Declined, AdClosedEarly, NoChanceLeft };

struct EndingCase {
  // Becomes the suffix of the test's name, so it must be unique and made of characters googletest
  // accepts there.
  const char* Name;
  Ending How;
};

// WithParamInterface adds the parameter to the existing flow fixture, which is not itself
// parameterized.
class ClassicGameEndStatisticsTest : public ClassicFlowTest, public ::testing::WithParamInterface<EndingCase> {
 protected:
  // Plays the game to its game-over popup the way the case says.
  void EndGame(Ending how) {
    // Must be set before OnNoSpace, which starts the flow that decides whether a revive is
    // offered.
    if (how == Ending::NoChanceLeft) _manager->CurrentGame()->ReviveChances = 0;
    _manager->GameOverFlow().OnNoSpace();
    // Lets the no-room notice run out, so the offer is on screen before it is answered.
    StepSeconds(0.5);
    if (how == Ending::Declined) {
      _revive->Answer(true, {Selection::Cancel, 10});
    } else if (how == Ending::AdClosedEarly) {
      _revive->Answer(false, {Selection::Advertisement, 10});
      Step(2);
      // A failed assertion returns only from this method; the calling test goes on to its own
      // checks.
      ASSERT_TRUE(_network->IsShowingFullScreen());
      _network->CloseShowingAd();
    }
    // The game-over popup follows a cancelled offer after a short delay, so the wait is needed
    // before the caller looks for it.
    StepSeconds(0.5);
  }
};
}  // namespace

TEST_P(ClassicGameEndStatisticsTest, AFinishedGameCountsOnceAndIsSaved) {
  const EndingCase& c = GetParam();
  if (c.How == Ending::AdClosedEarly) StartAds();
  BuildScene();
  GameInstanceData* game = _manager->CurrentGame();
  // The figures are written straight into the running game, so the expected statistics do not
  // depend on which pieces were dealt.
  game->Score = 640;
  game->LineClearCount = 14;
  game->ComboCount = 3;
  EndGame(c.How);
  ASSERT_EQ(_gameOver->Shown.size(), 1u);
  // The popup again (as after an ad) does not count the game twice.
  _manager->GameOverFlow().ShowGameOverPopup();
  const ClassicGameStatistics& statistics = _manager->Statistics();
  EXPECT_EQ(statistics.GamesPlayed, 1);
  EXPECT_EQ(statistics.LinesCleared, 14);
  EXPECT_EQ(statistics.CombosMade, 3);
  EXPECT_EQ(statistics.RecentScores, std::vector<int32_t>{640});
  // One game counts towards every record type, so each average is 640 / 1.
  for (ScoreRecordType type : ClassicGameStatistics::ValidRecordTypes) {
    EXPECT_EQ(statistics.GetGameCount(type), 1) << ScoreRecordTypeName(type);
    EXPECT_EQ(statistics.GetAverage(type), 640) << ScoreRecordTypeName(type);
  }
  // Read back from storage, not from the manager, to show that the end of the game also saved the
  // figures.
  std::optional<ClassicGameStatistics> stored = ClassicDataManager::GetStatistics();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->GamesPlayed, 1);
  EXPECT_EQ(stored->RecentScores, std::vector<int32_t>{640});

  // The next game counts on top.
  _manager->RestartClassicGame();
  Step(2);
  _manager->CurrentGame()->Score = 200;
  // The second game ends without an offer whatever the case, so it needs no further answer or ad.
  EndGame(Ending::NoChanceLeft);
  EXPECT_EQ(_manager->Statistics().GamesPlayed, 2);
  EXPECT_EQ(_manager->Statistics().RecentScores, (std::vector<int32_t>{640, 200}));
  // (640 + 200) / 2 = 420.
  EXPECT_EQ(_manager->Statistics().GetAverage(ScoreRecordType::BEST_EVER), 420);
  EXPECT_EQ(ClassicDataManager::GetStatistics()->GamesPlayed, 2);
}

// Reaching the no-room state is not yet an end: the gold revive resumes play, so neither the game
// count nor the recent scores may change.
TEST_F(ClassicFlowTest, ARevivedGameIsNotCountedUntilItEnds) {
  BuildScene();
  _manager->GameOverFlow().OnNoSpace();
  StepSeconds(0.5);
  _revive->Answer(false, {Selection::Gold, 10});
  EXPECT_TRUE(PlayEngine::Instance()->IsPlaying());
  EXPECT_EQ(_manager->Statistics().GamesPlayed, 0);
  EXPECT_TRUE(_manager->Statistics().RecentScores.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, ClassicGameEndStatisticsTest,
                         ::testing::Values(EndingCase{"Declined", Ending::Declined},
                                           EndingCase{"AdClosedEarly", Ending::AdClosedEarly},
                                           EndingCase{"NoChanceLeft", Ending::NoChanceLeft}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.Name); });
