// FirebaseCustomParam: the game's own analytics parameter names and fixed values, and the
// enumerations whose member names become parameter values (see Name()).
#pragma once

#include <string_view>

// Gathers the game's own parameter texts and the enumerations used as parameter values. A value
// can thus come from two sources, a fixed constant or Name() applied to an enumerator, and the two
// do not give the same spelling. The constants are compile-time views of literals and the struct
// holds no state.
struct FirebaseCustomParam {
  static constexpr std::string_view TUTORIAL_COMPLETION_STEP = "em_totorial_completion_step";
  static constexpr std::string_view TUTORIAL_STEP_HORIZONTAL = "em_tutorial_horizontal";
  static constexpr std::string_view TUTORIAL_STEP_VERTICAL = "em_tutorial_vertical";
  static constexpr std::string_view TUTORIAL_STEP_COMBO = "em_tutorial_combo";
  static constexpr std::string_view TUTORIAL_STEP_STACK = "em_tutorial_stack";
  static constexpr std::string_view TUTORIAL_BEGIN_MODE = "em_tutorial_begin_mode";
  static constexpr std::string_view TUTORIAL_BEGIN_FIRST_RUN = "em_tutorial_begin_first_run";
  static constexpr std::string_view TUTORIAL_BEGIN_MANUALLY = "em_tutorial_begin_manually";
  static constexpr std::string_view LEVEL_TYPE = "em_level_type";
  // Not interchangeable with Name(LevelType): that gives "Classic" and "DailyChallenge", while
  // these constants are "classic" and "daily".
  static constexpr std::string_view LEVEL_TYPE_CLASSIC = "classic";
  static constexpr std::string_view LEVEL_TYPE_DAILY_CHALLENGE = "daily";
  static constexpr std::string_view LOGIN_TYPE = "em_login_type";
  static constexpr std::string_view LOGIN_TYPE_GOOGLE = "google";
  static constexpr std::string_view SIGN_UP_TYPE = "em_sign_up_type";
  static constexpr std::string_view SIGN_UP_TYPE_GOOGLE = "google";
  static constexpr std::string_view GAME_CONTINUE_IS_SELECTED = "em_game_continue_is_selected";
  static constexpr std::string_view USER_SELECTION_YES = "yes";
  static constexpr std::string_view USER_SELECTION_NO = "no";
  static constexpr std::string_view USER_SELECTION_CANCEL = "cancel";
  static constexpr std::string_view GAME_CONTINUE_METHOD = "em_game_continue_method";
  // Lower case, unlike Name(GameContinueSelection), which gives "Advertisement" and "Gold".
  // Swapping one source for the other would split the recorded values in two.
  static constexpr std::string_view GAME_CONTINUE_METHOD_ADS = "advertisement";
  static constexpr std::string_view GAME_CONTINUE_METHOD_GOLD = "gold";
  static constexpr std::string_view BEST_RECORD_TYPE = "em_best_record_type";
  // The same periods exist in BestRecordType, whose Name() gives "Today" where this constant is
  // "today". BestRecordType::None has no constant in this group.
  static constexpr std::string_view BEST_RECORD_TYPE_TODAY = "today";
  static constexpr std::string_view BEST_RECORD_TYPE_WEEK = "week";
  static constexpr std::string_view BEST_RECORD_TYPE_MONTH = "month";
  static constexpr std::string_view BEST_RECORD_TYPED_YEAR = "year";
  static constexpr std::string_view BEST_RECORD_TYPE_EVER = "ever";
  static constexpr std::string_view AD_ERROR_CODE = "em_ad_error_code";
  static constexpr std::string_view AD_ERROR_MSG = "em_ad_error_msg";
  static constexpr std::string_view RATE_IS_SELECTED = "em_rate_is_selected";
  static constexpr std::string_view PLAY_DURATION = "em_play_duration";

  enum class LevelType : int { Classic = 0, DailyChallenge = 1 };
  // Apart from None, the values run from the shortest period to the longest, so a larger number
  // means a record over a longer time.
  enum class BestRecordType : int { None = 0, Today = 1, Week = 2, Month = 3, Year = 4, Ever = 5 };
  enum class GameContinueSelection : int { Cancel = 0, Advertisement = 1, Gold = 2 };
  enum class VirtualCurrencyName : int { GoldCoins = 0 };
  enum class EventOrigin : int { ClassicGameContinue = 0, ClassicGameCombo = 1 };

  // Member names as written ("DailyChallenge"); "" for a value outside the enumeration.
  static std::string_view Name(LevelType value);
  // The argument's type picks the overload. Scoped enumerations do not convert from int, so
  // Name(0) does not compile and the caller must name the enumeration. Renaming an enumerator does
  // not change the text by itself, because the texts are written out in the definitions.
  static std::string_view Name(BestRecordType value);
  static std::string_view Name(GameContinueSelection value);
  static std::string_view Name(VirtualCurrencyName value);
  static std::string_view Name(EventOrigin value);
};
