/*
 * Gives each popup id a readable name for log messages, and falls back to the plain number for
 * values outside the table.
 */
#include "ui/popups/PopupName.h"

#include <array>

std::string PopupNameToString(PopupName name) {
  // Looked up by enum value, so the order must match PopupName and a new id needs its name at the
  // same position.
  static constexpr std::array<const char*, PopupNameCount> names = {
      "GAME_OVER",        "TUTORIAL",      "SECOND_CHANCE_CONTINUE", "SETTING",
      "PRIVACY_POLICY",   "COMMON_TEXT_BOX", "NO_PLACE_FOR_MORE_PIECES", "SCORE_BOARD",
      "BEST_TODAY",       "BEST_IN_WEEK",  "BEST_IN_MONTH",          "BEST_IN_YEAR",
      "RATE",             "TWEEN_ANIMATION_DEBUG", "CONFIRMATION",   "ADS_LOADING",
      "APPLICATION_VERSION_UPDATE", "DAILY_GAME_OVER", "DAILY_GAME_COMPLETE", "DOWNLOAD_CONTENT",
      "DAILY_TROPHY_UPGRADE", "AD_CONSENT", "SIGN_IN", "LEADERBOARD", "PLAY_CODE"};
  const int index = static_cast<int>(name);
  // Guards the array access: a value of -1 comes back as "-1".
  if (index < 0 || index >= PopupNameCount) return std::to_string(index);
  return names[static_cast<size_t>(index)];
}
