/*
 * Holds the string tables and the selected locale in one function-local state that the static
 * methods share, and answers text look-ups from it. A look-up tries the selected locale, then
 * English, then gives the key back, while optional date entries are read from the selected locale
 * alone. Language codes pass through a fixed mapping to a locale, and SelectLocale switches to it
 * and raises the change event. Tables must be loaded before a locale can be selected, since a
 * locale without tables is refused.
 */
#include "content/LocalizationManager.h"

#include "content/LocaleChangedEvent.h"
#include "runtime/Check.h"
#include "runtime/Log.h"

#include <chrono>
#include <optional>
#include <set>

namespace {
// Warned holds two forms of key: "de:DateTime.MARCH" when German fell back to English, and plain
// "DateTime.MARCH" when English lacked the entry too. Each form is logged once until Reset.
struct LocalizationState {
  StringTableDatabase Tables;
  std::string Selected{LocalizationManager::DEFAULT_LOCALE};
  std::string SystemLanguageCode{"en"};
  std::filesystem::path Folder;
  std::set<std::string, std::less<>> Warned;
};

// Built on first use, so the static methods work however early they are called.
LocalizationState& State() {
  static LocalizationState state;
  return state;
}

std::string Trim(std::string_view text) {
  const char* spaces = " \t\r\n";
  size_t first = text.find_first_not_of(spaces);
  // Text with nothing but blanks ends here; the length computed below needs a real first and last
  // position.
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(spaces);
  return std::string(text.substr(first, last - first + 1));
}

// Joins non-empty-after-trimming parts with single spaces (the preposition may be blank).
std::string JoinDateParts(const std::string& first, const std::string& preposition, const std::string& last) {
  std::string result = first;
  // Trimming only decides whether the word is blank. It is joined as stored, so spaces around it
  // in the table would show up in the date.
  if (!Trim(preposition).empty()) result += " " + preposition;
  result += " " + last;
  return result;
}

// Indexed by month - 1, so callers check for 1 to 12 first. The names are also the entry names in
// the DateTime table.
constexpr const char* MonthKeys[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::string_view StandaloneSuffix = "_STANDALONE";
constexpr std::string_view DayFormatEntry = "DAY_FORMAT";
constexpr std::string_view YearPrepositionEntry = "YEAR_PREPOSITION_WORD";
constexpr std::string_view DayPlaceholder = "{0}";

// A date entry only some languages need: read from the selected locale alone, without the
// English fallback or a warning when it is not there.
std::optional<std::string> OptionalDateEntry(std::string_view entry) {
  LocalizationState& state = State();
  return state.Tables.Find(state.Selected, "DateTime", entry);
}

// The month's name standing on its own (before a year); languages that decline month names give
// it as "<MONTH>_STANDALONE" (Russian "март" against "5 марта").
std::string StandaloneMonth(int month) {
  if (month < 1 || month > 12) return "";
  if (auto text = OptionalDateEntry(std::string(MonthKeys[month - 1]) + std::string(StandaloneSuffix))) {
    // A blank standalone entry counts as absent and the ordinary month name is used.
    if (!Trim(*text).empty()) return *text;
  }
  return LocalizationManager::GetMonthLocaleString(month);
}

// The day number in the locale's day form ("{0}." in German), the bare number without one. A form
// without the placeholder is bad data and is ignored.
std::string DayText(unsigned day) {
  std::string number = std::to_string(day);
  std::optional<std::string> form = OptionalDateEntry(DayFormatEntry);
  // npos stands for both a missing form and a form without the placeholder, so one test covers
  // them. With "{0}." day 5 becomes "5."; only the first placeholder is replaced.
  size_t at = form ? form->find(DayPlaceholder) : std::string::npos;
  if (at == std::string::npos) return number;
  return form->replace(at, DayPlaceholder.size(), number);
}

struct MappingRow {
  std::string_view Locale;
  std::vector<std::string_view> Codes;
};

// Each row lists its own locale among its codes, so a locale code such as "vi-VN" maps to itself.
// English has no row: it is what MapLanguageCode answers when nothing matches.
const std::vector<MappingRow>& LanguageMapping() {
  static const std::vector<MappingRow> rows = {
      {"de", {"de", "de-DE", "de-AT", "de-CH", "de-LI", "de-LU"}},
      {"es", {"es", "es-ES", "es-AR", "es-MX"}},
      {"fr", {"fr", "fr-FR", "fr-BE", "fr-CA", "fr-CD", "fr-CH", "fr-CI", "fr-CM", "fr-HT", "fr-LU", "fr-MA",
              "fr-MC", "fr-ML", "fr-RE", "fr-SN"}},
      {"it", {"it", "it-IT", "it-CH"}},
      {"pt", {"pt", "pt-PT", "pt-BR"}},
      {"ru", {"ru", "ru-RU"}},
      {"vi-VN", {"vi", "vi-VN"}},
  };
  return rows;
}
}  // namespace

// "DateTime.MARCH" gives (DateTime, MARCH), "PLAY" gives (StringTable, PLAY) and "A.B.C" gives (A,
// B). Without a second dot, substr receives npos and takes the whole rest.
std::pair<std::string, std::string> LocalizationManager::SplitKey(std::string_view key) {
  size_t dot = key.find(LOCALIZATION_TEXT_SPLITER);
  if (dot == std::string_view::npos) return {std::string(DEFAULT_TABLE_NAME), std::string(key)};
  std::string_view rest = key.substr(dot + 1);
  size_t nextDot = rest.find(LOCALIZATION_TEXT_SPLITER);
  return {std::string(key.substr(0, dot)), std::string(rest.substr(0, nextDot))};
}

std::string LocalizationManager::GetLocaleStringWithKey(std::string_view key) {
  auto [table, entry] = SplitKey(key);
  LocalizationState& state = State();
  // With English selected, a missing entry fails both look-ups, so it gets the "no entry" warning
  // and not the fallback one.
  if (auto text = state.Tables.Find(state.Selected, table, entry)) return *text;
  if (auto text = state.Tables.Find(DEFAULT_LOCALE, table, entry)) {
    // insert reports true only for a new key, which limits the log to one line per locale and key
    // even when a label asks repeatedly.
    if (state.Warned.insert(state.Selected + ":" + std::string(key)).second) {
      Log::Warning("Localization: {} has no entry {}; using English", state.Selected, key);
    }
    return *text;
  }
  if (state.Warned.insert(std::string(key)).second) Log::Warning("Localization: no entry for key {}", key);
  return std::string(key);
}

std::string LocalizationManager::GetLocaleStringWithTableAndKey(std::string_view table, std::string_view key) {
  LocalizationState& state = State();
  if (auto text = state.Tables.Find(state.Selected, table, key)) return *text;
  // Rebuilt in "Table.ENTRY" form so that warnings share their keys with GetLocaleStringWithKey,
  // and so that a miss returns the full key.
  std::string fullKey = std::string(table) + LOCALIZATION_TEXT_SPLITER + std::string(key);
  if (auto text = state.Tables.Find(DEFAULT_LOCALE, table, key)) {
    if (state.Warned.insert(state.Selected + ":" + fullKey).second) {
      Log::Warning("Localization: {} has no entry {}; using English", state.Selected, fullKey);
    }
    return *text;
  }
  if (state.Warned.insert(fullKey).second) Log::Warning("Localization: no entry for key {}", fullKey);
  return fullKey;
}

std::string LocalizationManager::GetStandaloneMonthLocaleString(int month) { return StandaloneMonth(month); }

std::string LocalizationManager::GetMonthLocaleString(int month) {
  if (month < 1 || month > 12) return "";
  return GetLocaleStringWithTableAndKey("DateTime", MonthKeys[month - 1]);
}

std::vector<std::string> LocalizationManager::OptionalDateKeys() {
  std::vector<std::string> keys;
  for (const char* month : MonthKeys) keys.push_back("DateTime." + std::string(month) + std::string(StandaloneSuffix));
  keys.push_back("DateTime." + std::string(DayFormatEntry));
  keys.push_back("DateTime." + std::string(YearPrepositionEntry));
  return keys;
}

std::string LocalizationManager::GetDateTimeLocaleString(DateTime date, DateTimeLocalizationStringOutputType outputType) {
  // Rounding down drops the time of day and keeps times before 1970 on their own day. No time zone
  // is applied.
  std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date)};
  int month = static_cast<int>(static_cast<unsigned>(day.month()));
  std::string yearText = std::to_string(static_cast<int>(day.year()));
  // Read with the English fallback, unlike the optional entries, so a locale lacking this word
  // gets the English one.
  std::string preposition = GetLocaleStringWithKey("DateTime.PREPOSITION_WORD");
  switch (outputType) {
    case DateTimeLocalizationStringOutputType::DayAndMonth: {
      std::string dayText = DayText(static_cast<unsigned>(day.day()));
      // English puts the month first and uses no preposition: "March 5". Other locales put the day
      // first, as in "5 de marzo".
      if (SelectedLocale() == DEFAULT_LOCALE) return GetMonthLocaleString(month) + " " + dayText;
      return JoinDateParts(dayText, preposition, GetMonthLocaleString(month));
    }
    // A year preposition that is present but blank still replaces the general one, which lets a
    // locale have no word before the year.
    case DateTimeLocalizationStringOutputType::MonthAndYear: {
      // Vietnamese puts "năm" (year) before the year but no word between day and month.
      std::string yearPreposition = OptionalDateEntry(YearPrepositionEntry).value_or(preposition);
      return JoinDateParts(StandaloneMonth(month), yearPreposition, yearText);
    }
  }
  return "";
}

// "de-AT" gives "de". An unlisted code such as "ja", or "DE" in the wrong case, gives "en".
std::string LocalizationManager::MapLanguageCode(std::string_view code) {
  for (const MappingRow& row : LanguageMapping()) {
    for (std::string_view candidate : row.Codes) {
      if (candidate == code) return std::string(row.Locale);
    }
  }
  return std::string(DEFAULT_LOCALE);
}

// Loaded locales are tested first because English is not in the mapping. "en-US" is therefore
// unknown unless a locale of exactly that name is loaded.
bool LocalizationManager::IsKnownLanguageCode(std::string_view code) {
  if (State().Tables.HasLocale(code)) return true;
  for (const MappingRow& row : LanguageMapping()) {
    for (std::string_view candidate : row.Codes) {
      if (candidate == code) return State().Tables.HasLocale(row.Locale);
    }
  }
  return false;
}

void LocalizationManager::SetLocaleByLanguageCode(std::string_view code) {
  Log::Info("New language code: {} current locale code: {}", code, SelectedLocale());
  // Compares the raw code, so "de-AT" with "de" selected goes on to the mapping; SelectLocale then
  // finds nothing to change and raises no event.
  if (SelectedLocale() == code) return;
  std::string mapped = MapLanguageCode(code);
  CHECK_WARN_OR_RETURN_VOID(State().Tables.HasLocale(mapped),
                            "Localization: locale {} for language code {} is not available", mapped, code);
  SelectLocale(mapped);
  Log::Info("Newly Selected Locale: {}", mapped);
}

bool LocalizationManager::SelectLocale(std::string_view locale) {
  LocalizationState& state = State();
  if (!state.Tables.HasLocale(locale)) return false;
  // Selecting the current locale succeeds without an event, so listeners do not rewrite their
  // texts for nothing.
  if (state.Selected == locale) return true;
  std::string previous = state.Selected;
  // The new locale must be stored before the event goes out: LocalizationText looks its text up
  // again inside the handler and would otherwise read the old language.
  state.Selected = std::string(locale);
  LocaleChangedEvent::Trigger(previous, state.Selected);
  return true;
}

void LocalizationManager::ChooseStartLocale(std::string_view forcedCode, std::string_view systemLanguageCode) {
  if (!forcedCode.empty()) {
    // The exact name is tried before the mapping. With only "vi-VN" loaded, "vi-VN" matches here,
    // while "vi" fails and reaches it through the mapping. A forced code that nothing matches
    // leads to English, not to the system language.
    if (SelectLocale(forcedCode)) {
      Log::Info("Newly Selected Locale: {}", forcedCode);
      return;
    }
    SetLocaleByLanguageCode(forcedCode);
    return;
  }
  SetLocaleByLanguageCode(systemLanguageCode);
}

const std::string& LocalizationManager::SelectedLocale() { return State().Selected; }

std::vector<std::string> LocalizationManager::AvailableLocales() { return State().Tables.Locales(); }

void LocalizationManager::SetSystemLanguageCode(std::string code) { State().SystemLanguageCode = std::move(code); }

std::string LocalizationManager::GetSystemLanguage() {
  const std::string& code = State().SystemLanguageCode;
  // Without a separator find_first_of gives npos and the whole code is returned: "pt-BR" gives
  // "pt", "en" stays "en".
  return code.substr(0, code.find_first_of("-_"));
}

std::string LocalizationManager::GetSystemCountry() {
  const std::string& code = State().SystemLanguageCode;
  size_t separator = code.find_first_of("-_");
  // Everything after the first separator counts as the country, so "zh-Hans-CN" gives "Hans-CN".
  return separator == std::string::npos ? "" : code.substr(separator + 1);
}

void LocalizationManager::LogAvailableLocales() {
  const auto& locales = State().Tables.Locales();
  Log::Info("Available Locales: {}", locales.size());
  for (const std::string& locale : locales) Log::Info("{}", locale);
  Log::Info("Current selected locale: {}", SelectedLocale());
  Log::Info("");
}

void LocalizationManager::LogSystemLanguages() {
  const std::string& code = State().SystemLanguageCode;
  Log::Info("\nSystem Language");
  Log::Info(
      "Culture Name: ({0}) Culture NativeName: ({1}) Application Language: ({2}) Selected Locale Code: ({3}) "
      "System Language: ({4}) System Country ({5})\n",
      code, code, GetSystemLanguage(), SelectedLocale(), GetSystemLanguage(), GetSystemCountry());
}

int LocalizationManager::LoadStringTables(const std::filesystem::path& folder) {
  LocalizationState& state = State();
  int loaded = state.Tables.LoadFolder(folder);
  // Assigned directly because SelectLocale would refuse English when its tables are missing. No
  // LocaleChangedEvent is raised on this path.
  if (!state.Tables.HasLocale(state.Selected)) state.Selected = std::string(DEFAULT_LOCALE);
  if (!state.Tables.HasLocale(DEFAULT_LOCALE)) {
    Log::Error("Localization: the English string tables are missing from {}", folder.string());
  }
  return loaded;
}

bool LocalizationManager::LoadLocaleText(const std::string& locale, std::string_view jsonText) {
  return State().Tables.LoadLocaleText(locale, jsonText);
}

void LocalizationManager::SetStringTablesFolder(std::filesystem::path folder) { State().Folder = std::move(folder); }

const StringTableDatabase& LocalizationManager::Tables() { return State().Tables; }

// Leaves the tables folder and the system language code in place, and raises no event, so labels
// keep the text they show.
void LocalizationManager::Reset() {
  LocalizationState& state = State();
  state.Tables.Clear();
  state.Selected = std::string(DEFAULT_LOCALE);
  state.Warned.clear();
}

// SetStringTablesFolder has to be called before this runs. Loading finishes in one step before the
// routine yields for a frame.
Routine LocalizationManager::Initialization() {
  Log::Info("Localization Manager: Start initializing Localization...");
  LoadStringTables(State().Folder);
  co_await NextFrame();
  Log::Info("Localization Manager: End initializing Localization...");
}
