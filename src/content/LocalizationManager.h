// LocalizationManager: every text the player reads. Keys are "Table.ENTRY" (split at "."; a key
// without "." reads the default table "StringTable"; parts after the second are ignored).
// The string tables and the selected locale are the localisation system's state for the whole run,
// so the look-ups are static and work with or without the scene's manager object; the component
// only adds the scene singleton and the Initialization routine.
// A missing entry falls back to "en", then to the key itself (one warning per missing key).
// Changing the locale raises LocaleChangedEvent on the bus. Depends on runtime and common only.
// Main thread only; never throws.
//
// Every player-visible key in the code goes through GetLocaleStringWithKey (or a "{Table.ENTRY}"
// label text for LocalizationText), so a test can find each key in src/ and check every locale.
#pragma once

#include "common/SingletonComponent.h"
#include "content/DateTimeLocalizationStringOutputType.h"
#include "content/StringTableDatabase.h"
#include "runtime/Clock.h"
#include "runtime/Routine.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LocalizationManager : public SingletonComponent<LocalizationManager> {
 public:
  static constexpr char LOCALIZATION_TEXT_SPLITER = '.';
  static constexpr std::string_view DEFAULT_TABLE_NAME = "StringTable";
  static constexpr std::string_view DEFAULT_LOCALE = "en";

  // Text of a "Table.ENTRY" key in the selected locale (fallbacks above).
  static std::string GetLocaleStringWithKey(std::string_view key);
  // Text of one entry of one table in the selected locale (fallbacks above), no format arguments.
  static std::string GetLocaleStringWithTableAndKey(std::string_view table, std::string_view key);
  // A localised date: DayAndMonth ("March 5" in en, "5 de marzo" style elsewhere) or MonthAndYear;
  // "" for any other output type. Parts are joined by single spaces with "DateTime.PREPOSITION_WORD"
  // between them when it is not blank. A locale whose grammar needs it may add, in "DateTime",
  // "<MONTH>_STANDALONE" (the month's name before a year), "DAY_FORMAT" (the day number's form,
  // "{0}" standing for the number) and "YEAR_PREPOSITION_WORD" (the word before the year, in place
  // of the preposition); each is used when present and never falls back to English.
  static std::string GetDateTimeLocaleString(DateTime date, DateTimeLocalizationStringOutputType outputType);
  // The month's name for 1 to 12, "" otherwise.
  static std::string GetMonthLocaleString(int month);
  // The month's name standing on its own (a heading, a label under a trophy): "<MONTH>_STANDALONE"
  // where the locale has one (Russian "декабрь" against "24 декабря"), else GetMonthLocaleString.
  static std::string GetStandaloneMonthLocaleString(int month);
  // The optional date entries above, as full keys of the DateTime table.
  static std::vector<std::string> OptionalDateKeys();

  // Selects a locale from a system language code through the fixed mapping (unknown codes: "en").
  // A mapped locale that is not loaded leaves the selection as it is.
  static void SetLocaleByLanguageCode(std::string_view code);
  // The locale the mapping gives for a language code (compared exactly, case included).
  static std::string MapLanguageCode(std::string_view code);
  // True when `code` is a loaded locale or a language code that maps to one (MapLanguageCode
  // answers the default for codes it does not know, so it cannot tell).
  static bool IsKnownLanguageCode(std::string_view code);
  // Selects a loaded locale by its exact code; false (and no change) when it is not loaded.
  static bool SelectLocale(std::string_view locale);
  // The start-up choice: a forced code (--locale) when given — an exact loaded locale, or else
  // through the language mapping — otherwise the system language through the mapping.
  static void ChooseStartLocale(std::string_view forcedCode, std::string_view systemLanguageCode);
  static const std::string& SelectedLocale();
  static std::vector<std::string> AvailableLocales();

  // The device's language code as the platform reports it ("pt-BR"); the app sets it at start.
  static void SetSystemLanguageCode(std::string code);
  // Language part ("pt") and country part ("BR", "" when the code has none) of that code.
  static std::string GetSystemLanguage();
  static std::string GetSystemCountry();
  static void LogAvailableLocales();
  static void LogSystemLanguages();

  // Loads every locale file of a folder (content/strings); returns how many loaded. Keeps the
  // selection when that locale is still loaded, else selects "en".
  static int LoadStringTables(const std::filesystem::path& folder);
  // Adds one locale's tables from JSON text (the content catalogue hands them over this way).
  static bool LoadLocaleText(const std::string& locale, std::string_view jsonText);
  // Where Initialization() loads the tables from.
  static void SetStringTablesFolder(std::filesystem::path folder);
  static const StringTableDatabase& Tables();
  // Forgets every table, the selection ("en") and the warnings given (between tests).
  static void Reset();

  // (table, entry) of a key by the splitting rule.
  static std::pair<std::string, std::string> SplitKey(std::string_view key);

  // Loads the string tables from the configured folder, logging the start and the end.
  Routine Initialization();
};
