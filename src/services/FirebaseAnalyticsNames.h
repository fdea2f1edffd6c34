// FirebaseAnalyticsNames: the predefined analytics event and parameter names the game uses, with
// the strings the analytics SDK gives them, so our sink writes what a dashboard expects.
#pragma once

#include <string_view>

// Holds the predefined names as compile-time views of string literals, so they need no setup and
// stay valid for the whole run. The Event entries name a whole event and the Parameter entries
// name a value inside one. Renaming a constant affects only the code, while changing its text
// changes the recorded data.
struct FirebaseAnalyticsNames {
  static constexpr std::string_view EventLogin = "login";
  static constexpr std::string_view EventLevelStart = "level_start";
  static constexpr std::string_view EventLevelEnd = "level_end";
  static constexpr std::string_view EventPostScore = "post_score";
  static constexpr std::string_view EventSpendVirtualCurrency = "spend_virtual_currency";
  static constexpr std::string_view EventEarnVirtualCurrency = "earn_virtual_currency";
  static constexpr std::string_view EventTutorialBegin = "tutorial_begin";
  static constexpr std::string_view EventTutorialComplete = "tutorial_complete";

  static constexpr std::string_view ParameterScore = "score";
  static constexpr std::string_view ParameterLevelName = "level_name";
  static constexpr std::string_view ParameterStartDate = "start_date";
  static constexpr std::string_view ParameterEndDate = "end_date";
  static constexpr std::string_view ParameterValue = "value";
  static constexpr std::string_view ParameterOrigin = "origin";
  // Separate from "currency" below, which by the SDK's convention carries a real currency's
  // three-letter code, such as "USD", and gives the unit of "value".
  static constexpr std::string_view ParameterVirtualCurrencyName = "virtual_currency_name";
  static constexpr std::string_view ParameterAdFormat = "ad_format";
  static constexpr std::string_view ParameterAdSource = "ad_source";
  static constexpr std::string_view ParameterSourcePlatform = "source_platform";
  static constexpr std::string_view ParameterCurrency = "currency";
};
