/*
 * Turns the analytics enumerations into text, one overload for each. The views point at string
 * literals, so callers may keep them without copying.
 */
#include "services/FirebaseCustomParam.h"

std::string_view FirebaseCustomParam::Name(LevelType value) {
  // There is no default case, so compilers that check enum switches can warn when a new enumerator
  // lacks a name. A value cast from an outside integer, such as 7, matches no case and falls
  // through to the empty text.
  switch (value) {
    case LevelType::Classic: return "Classic";
    case LevelType::DailyChallenge: return "DailyChallenge";
  }
  return "";
}

std::string_view FirebaseCustomParam::Name(BestRecordType value) {
  switch (value) {
    case BestRecordType::None: return "None";
    case BestRecordType::Today: return "Today";
    case BestRecordType::Week: return "Week";
    case BestRecordType::Month: return "Month";
    case BestRecordType::Year: return "Year";
    case BestRecordType::Ever: return "Ever";
  }
  return "";
}

std::string_view FirebaseCustomParam::Name(GameContinueSelection value) {
  switch (value) {
    case GameContinueSelection::Cancel: return "Cancel";
    case GameContinueSelection::Advertisement: return "Advertisement";
    case GameContinueSelection::Gold: return "Gold";
  }
  return "";
}

std::string_view FirebaseCustomParam::Name(VirtualCurrencyName value) {
  switch (value) {
    case VirtualCurrencyName::GoldCoins: return "GoldCoins";
  }
  return "";
}

std::string_view FirebaseCustomParam::Name(EventOrigin value) {
  switch (value) {
    case EventOrigin::ClassicGameContinue: return "ClassicGameContinue";
    case EventOrigin::ClassicGameCombo: return "ClassicGameCombo";
  }
  return "";
}
