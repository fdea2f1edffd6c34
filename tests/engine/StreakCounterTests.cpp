/*
 * Feeds StreakCounter sequences of placements and checks the bonuses paid and the sounds played.
 * The counter reports a streak through its callback, which the first test turns into points. The
 * list of sounds is shared by all counters, so the second test saves it and puts it back.
 */
#include "engine/EngineSound.h"
#include "engine/GameUtils.h"
#include "engine/StreakCounter.h"

#include <gtest/gtest.h>

namespace {

// Plays a sequence of placements (true = cleared lines) and answers the bonus paid at each.
std::vector<int> Bonuses(const std::vector<bool>& placements) {
  std::vector<int> paid(placements.size(), 0);
  size_t current = 0;
  StreakCounter counter([&](int streak) { paid[current] += GameUtils::GetStreakScore(streak); });
  // The callback pays into paid[current], so current has to be the index of the placement being
  // counted while the call runs.
  for (current = 0; current < placements.size(); ++current) counter.AddPlacePieceCount(placements[current]);
  return paid;
}

TEST(StreakCounterTest, BonusesFollowClearingPlacementsCloseTogether) {
  struct Case {
    const char* Name;
    std::vector<bool> Placements;
    std::vector<int> Paid;
  };
  // With clears at 1, 2 and 5, the first only starts the streak, the second pays 20 and the fifth
  // 30, since two misses in between do not break it. Three do.
  const std::vector<Case> cases = {
      {"first clear pays nothing", {true}, {0}},
      {"placements 1, 2 and 5 clear", {true, true, false, false, true}, {0, 20, 0, 0, 30}},
      {"three misses end the streak", {true, true, false, false, false, true}, {0, 20, 0, 0, 0, 0}},
      {"no limit", {true, true, true, true, true}, {0, 20, 30, 40, 50}},
      {"misses before the first clear", {false, false, true, true}, {0, 0, 0, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Bonuses(c.Placements), c.Paid);
  }
}

TEST(StreakCounterTest, ClearingSoundsFollowTheStreakUntilTheListRunsOut) {
  auto saved = StreakCounter::ClearingSounds();
  StreakCounter::SetClearingSounds({"s0", "s1", "s2"});
  EngineSound::ClearLog();
  StreakCounter counter([](int) {});
  for (int i = 0; i < 5; ++i) counter.AddPlacePieceCount(true);
  counter.AddPlacePieceCount(false);
  std::vector<std::string> clips;
  for (const auto& play : EngineSound::PlayLog()) {
    clips.push_back(play.Clip);
    EXPECT_FLOAT_EQ(play.Volume, 1.0f);
  }
  EXPECT_EQ(clips, (std::vector<std::string>{"s0", "s1", "s2", "s2", "s2"}));
  StreakCounter::SetClearingSounds(saved);
}

}  // namespace
