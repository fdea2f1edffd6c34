// PopupName: the fixed ids of every popup of the game (the scene maps each to a popup object
// through PopupManager's popupInfos), and their names for messages and the state dump.
#pragma once

#include <string>

enum class PopupName : int {
  GAME_OVER = 0,
  TUTORIAL = 1,
  SECOND_CHANCE_CONTINUE = 2,
  SETTING = 3,
  PRIVACY_POLICY = 4,
  COMMON_TEXT_BOX = 5,
  NO_PLACE_FOR_MORE_PIECES = 6,
  SCORE_BOARD = 7,
  BEST_TODAY = 8,
  BEST_IN_WEEK = 9,
  BEST_IN_MONTH = 10,
  BEST_IN_YEAR = 11,
  RATE = 12,
  TWEEN_ANIMATION_DEBUG = 13,
  CONFIRMATION = 14,
  ADS_LOADING = 15,
  APPLICATION_VERSION_UPDATE = 16,
  DAILY_GAME_OVER = 17,
  DAILY_GAME_COMPLETE = 18,
  DOWNLOAD_CONTENT = 19,
  DAILY_TROPHY_UPGRADE = 20,
  // The local services' forms: the ad consent form, the games sign-in prompt, the leaderboard.
  AD_CONSENT = 21,
  SIGN_IN = 22,
  LEADERBOARD = 23,
  PLAY_CODE = 24,
};

inline constexpr int PopupNameCount = 25;

// "GAME_OVER" for PopupName::GAME_OVER; the number as text for a value outside the enumeration.
std::string PopupNameToString(PopupName name);
