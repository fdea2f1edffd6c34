/*
 * Holds made-up arguments for the animations, looked up by id. Ids gives the playing order, Sample
 * the arguments and IsContinuous the ending rule; all match on the exact spelling, so a renamed id
 * must change in each place it appears.
 */
#include "samples/TweenAnimationSamples.h"

#include "runtime/Math.h"
#include "services/CurrencySO.h"
#include "ui/animations/DailyTargetShowingAnimation.h"

#include <algorithm>

// Built on the first call and then kept, so every caller gets the same address and an animation
// may hold the pointer while its coins fly.
const CurrencySO* TweenAnimationSamples::SampleGold() {
  static const CurrencySO gold = [] {
    CurrencySO definition;
    definition.Type = CurrencyType::GoldCoin;
    definition.Icon = "icon_coin";
    return definition;
  }();
  return &gold;
}

// Values stand in the order the animation takes them. The std::string wrappers and cast nulls fix
// each value's type, since a bare literal or nullptr would be passed as another type. Ids without
// a branch, such as "Combo" or "Likes", and unknown ids get empty data.
AnimationInData TweenAnimationSamples::Sample(const std::string& id) {
  if (id == "Streak") return {12, 120, Vector3{2, 1, 0}, std::string("")};
  if (id == "DailyCombo") return {4, 80};
  if (id == "FlyingCurrency") return {SampleGold(), static_cast<Node*>(nullptr), static_cast<Node*>(nullptr), 9, 30};
  if (id == "ScoreAchievement") return {std::string("ScoreRecord.TIP_BEST_WEEK")};
  if (id == "RecordTargetShowing") return {std::string("This week"), std::string("2,480"), static_cast<Node*>(nullptr)};
  if (id == "DailyTargetShowing") {
    DailyTargetShowingData data;
    data.Blocks = {{"block_red", 12}, {"block_teal", 8}, {"block_purple", 5}};
    return {data, static_cast<Node*>(nullptr), static_cast<Node*>(nullptr)};
  }
  if (id == "IrisInAndOut") return {2};
  if (id == "LightHalo") return {0.5f, 0.29166667f};
  return {};
}

// The names are compared by content, and an id that is not listed, even a misspelt one, counts as
// ending by itself.
bool TweenAnimationSamples::IsContinuous(const std::string& id) {
  static const char* const continuous[] = {"GameOverCommon", "GameOverNewRecord", "Likes", "HandMove", "TutorialFinished"};
  return std::any_of(std::begin(continuous), std::end(continuous), [&](const char* name) { return id == name; });
}

std::vector<std::string> TweenAnimationSamples::Ids() {
  return {"Streak",       "Combo",          "DailyCombo",      "FlyingCurrency",   "ScoreAchievement",
          "RecordTargetShowing", "DailyTargetShowing", "DailyCalendarStarAnimation", "IrisInAndOut", "LightHalo",
          "GameOverCommon", "GameOverNewRecord", "Likes",  "HandMove",         "TutorialFinished", "BestEver"};
}
