/*
 * Checks how LocalizationManager turns keys, dates and language codes into texts, partly with the
 * string tables of the source tree and partly with small JSON tables written inside the tests. The
 * manager is static, so its tables and the selected locale are shared state, which the fixture
 * resets before and after each test. Loading a locale does not select it: a test loads, then
 * selects, then asks for texts.
 */
#include "content/LocaleChangedEvent.h"
#include "content/LocalizationManager.h"
#include "runtime/Clock.h"
#include "runtime/Log.h"
#include "support/TestSupport.h"

namespace {
const std::filesystem::path StringsFolder = std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings";

class LocalizationManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    LocalizationManager::Reset();
    // A failed ASSERT in SetUp also keeps the test body from running. Adding a locale means
    // changing this number and adding a row to the March and May table below.
    ASSERT_EQ(LocalizationManager::LoadStringTables(StringsFolder), 8);
  }
  void TearDown() override {
    LocalizationManager::Reset();
    RuntimeTest::TearDown();
  }
};

// The date must exist in the calendar, because the result of FromFields is dereferenced without a
// check.
DateTime Day(int year, int month, int day) { return *Clock::FromFields(year, month, day, 10, 30, 0); }
}  // namespace

TEST(LocalizationKeySplit, TableAndEntryFromTheFirstTwoParts) {
  struct Case {
    std::string Key, Table, Entry;
  };
  // Dots separate the parts and only the first two count: Common.LOADING... gives table Common and
  // entry LOADING, and the rest is dropped. A key with no dot is taken whole as an entry of the
  // table StringTable.
  for (const Case& c : std::vector<Case>{{"Common.LOADING...", "Common", "LOADING"},
                                         {"StringTable.COMMON_PLAY", "StringTable", "COMMON_PLAY"},
                                         {"COMMON_PLAY", "StringTable", "COMMON_PLAY"},
                                         {"Daily.DAILY_CHALLENGE.extra.parts", "Daily", "DAILY_CHALLENGE"},
                                         {"", "StringTable", ""},
                                         {".X", "", "X"}}) {
    auto [table, entry] = LocalizationManager::SplitKey(c.Key);
    EXPECT_EQ(table, c.Table) << c.Key;
    EXPECT_EQ(entry, c.Entry) << c.Key;
  }
}

TEST_F(LocalizationManagerTest, LooksUpKeysInTheSelectedLocale) {
  EXPECT_EQ(LocalizationManager::SelectedLocale(), "en");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("Common.CONTINUE"), "Continue");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("Common.LOADING..."), "Loading");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("COMMON_PLAY"), "Play");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("StringTable.COMMON_PLAY"), "Play");
  ASSERT_TRUE(LocalizationManager::SelectLocale("de"));
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("Common.CONTINUE"), "Weiter");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithTableAndKey("Daily", "DAILY_CHALLENGE"), "Tägliche Herausforderung");
}

TEST_F(LocalizationManagerTest, MissingEntriesFallBackToEnglishThenToTheKey) {
  ASSERT_TRUE(LocalizationManager::LoadLocaleText("xx", R"({"Common": {"CONTINUE": "Weyter"}})"));
  ASSERT_TRUE(LocalizationManager::SelectLocale("xx"));
  LogCapture log;
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("Common.CONTINUE"), "Weyter");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("Common.CANCEL"), "Cancel");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithKey("Nowhere.AT_ALL"), "Nowhere.AT_ALL");
  EXPECT_EQ(LocalizationManager::GetLocaleStringWithTableAndKey("Nowhere", "AT_ALL"), "Nowhere.AT_ALL");
  // Warned once per key, not on every frame that asks.
  LocalizationManager::GetLocaleStringWithKey("Nowhere.AT_ALL");
  // Five lookups give two warnings. Three of the five ask for Nowhere.AT_ALL, once as separate
  // table and key, so a repeated request must stay silent.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(LocalizationManagerTest, DateTexts) {
  using Type = DateTimeLocalizationStringOutputType;
  struct Case {
    std::string Locale;
    DateTime Date;
    Type Output;
    std::string Expected;
  };
  // The locale decides the order of the parts and the joining word: English puts the month first,
  // while Spanish puts it last and joins with de. The last case casts 7, which is neither of the
  // output types used here, and expects no date text.
  for (const Case& c : std::vector<Case>{
           {"en", Day(2025, 3, 5), Type::DayAndMonth, "March 5"},
           {"it", Day(2025, 3, 5), Type::DayAndMonth, "5 marzo"},  // blank preposition: left out
           {"de", Day(2025, 3, 5), Type::DayAndMonth, "5. März"},  // the day form's ordinal dot
           {"es", Day(2025, 3, 5), Type::DayAndMonth, "5 de marzo"},
           {"en", Day(2025, 3, 5), Type::MonthAndYear, "March 2025"},
           {"pt", Day(2025, 12, 31), Type::MonthAndYear, "dezembro de 2025"},
           {"fr", Day(2024, 2, 29), Type::DayAndMonth, "29 février"},
           {"vi-VN", Day(2025, 1, 1), Type::MonthAndYear, "tháng 1 năm 2025"},
           {"en", Day(2025, 3, 5), static_cast<Type>(7), ""},
       }) {
    ASSERT_TRUE(LocalizationManager::SelectLocale(c.Locale));
    EXPECT_EQ(LocalizationManager::GetDateTimeLocaleString(c.Date, c.Output), c.Expected) << c.Locale;
  }
}

TEST_F(LocalizationManagerTest, EveryLocaleWritesMarchAndMayDatesItsOwnWay) {
  using Type = DateTimeLocalizationStringOutputType;
  // Each row holds one locale's texts for 5 March and 21 May 2025, with the day and with the year.
  // Russian shows why both are needed: the month is марта after a day but март before a year.
  struct Row {
    std::string Locale;
    std::string MarchDay, MarchMonth, MayDay, MayMonth;
  };
  const Row rows[] = {
      {"en", "March 5", "March 2025", "May 21", "May 2025"},
      {"de", "5. März", "März 2025", "21. Mai", "Mai 2025"},
      {"es", "5 de marzo", "marzo de 2025", "21 de mayo", "mayo de 2025"},
      {"fr", "5 mars", "mars 2025", "21 mai", "mai 2025"},
      {"it", "5 marzo", "marzo 2025", "21 maggio", "maggio 2025"},
      {"pt", "5 de março", "março de 2025", "21 de maio", "maio de 2025"},
      {"ru", "5 марта", "март 2025", "21 мая", "май 2025"},
      {"vi-VN", "ngày 5 tháng 3", "tháng 3 năm 2025", "ngày 21 tháng 5", "tháng 5 năm 2025"},
  };
  // Ties the table to the loaded locales: a ninth locale fails here until it gets its own row,
  // rather than going unchecked.
  ASSERT_EQ(std::size(rows), LocalizationManager::AvailableLocales().size());
  LogCapture log;
  for (const Row& row : rows) {
    ASSERT_TRUE(LocalizationManager::SelectLocale(row.Locale));
    EXPECT_EQ(LocalizationManager::GetDateTimeLocaleString(Day(2025, 3, 5), Type::DayAndMonth), row.MarchDay);
    EXPECT_EQ(LocalizationManager::GetDateTimeLocaleString(Day(2025, 3, 5), Type::MonthAndYear), row.MarchMonth);
    EXPECT_EQ(LocalizationManager::GetDateTimeLocaleString(Day(2025, 5, 21), Type::DayAndMonth), row.MayDay);
    EXPECT_EQ(LocalizationManager::GetDateTimeLocaleString(Day(2025, 5, 21), Type::MonthAndYear), row.MayMonth);
  }
  // The optional entries are optional: leaving them out is no warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(LocalizationManagerTest, OptionalDateEntriesAreUsedOnlyWhenSound) {
  using Type = DateTimeLocalizationStringOutputType;
  struct Case {
    std::string Tables;
    Type Output;
    std::string Expected;
  };
  const std::string months = R"("MARCH": "Marcha", "PREPOSITION_WORD": "")";
  // The standalone name and the year word affect only month-and-year texts: with MARCH_STANDALONE
  // set to Marchus the results are Marchus 2025 but 5 Marcha. An unusable entry falls back to the
  // plain form instead of spoiling the date.
  for (const Case& c : std::vector<Case>{
           {"", Type::DayAndMonth, "5 Marcha"},
           {R"(, "DAY_FORMAT": "no number")", Type::DayAndMonth, "5 Marcha"},  // no placeholder: ignored
           {R"(, "DAY_FORMAT": "{0}{0}")", Type::DayAndMonth, "5{0} Marcha"},  // the first one only
           {R"(, "MARCH_STANDALONE": " ")", Type::MonthAndYear, "Marcha 2025"},  // blank: the usual name
           {R"(, "MARCH_STANDALONE": "Marchus")", Type::MonthAndYear, "Marchus 2025"},
           {R"(, "MARCH_STANDALONE": "Marchus")", Type::DayAndMonth, "5 Marcha"},
           {R"(, "YEAR_PREPOSITION_WORD": "anno")", Type::MonthAndYear, "Marcha anno 2025"},
           {R"(, "YEAR_PREPOSITION_WORD": "anno")", Type::DayAndMonth, "5 Marcha"},
       }) {
    // Loading xx again replaces its earlier table rather than adding to it. The cases depend on
    // this: Marchus from one round must be gone when a later one expects Marcha anno 2025.
    ASSERT_TRUE(LocalizationManager::LoadLocaleText("xx", R"({"DateTime": {)" + months + c.Tables + "}}"));
    ASSERT_TRUE(LocalizationManager::SelectLocale("xx"));
    EXPECT_EQ(LocalizationManager::GetDateTimeLocaleString(Day(2025, 3, 5), c.Output), c.Expected) << c.Tables;
    // A month on its own (the trophy rows' labels) reads as it does before a year.
    if (c.Output == Type::MonthAndYear && c.Tables.find("STANDALONE") != std::string::npos) {
      // The expected name is cut from the expected date at the first space, so Marchus 2025 gives
      // Marchus.
      EXPECT_EQ(LocalizationManager::GetStandaloneMonthLocaleString(3), c.Expected.substr(0, c.Expected.find(' '))) << c.Tables;
    }
  }
  EXPECT_EQ(LocalizationManager::GetStandaloneMonthLocaleString(13), "");
}

TEST_F(LocalizationManagerTest, MonthNamesOnlyForOneToTwelve) {
  EXPECT_EQ(LocalizationManager::GetMonthLocaleString(1), "January");
  EXPECT_EQ(LocalizationManager::GetMonthLocaleString(12), "December");
  EXPECT_EQ(LocalizationManager::GetMonthLocaleString(0), "");
  EXPECT_EQ(LocalizationManager::GetMonthLocaleString(13), "");
  EXPECT_EQ(LocalizationManager::GetMonthLocaleString(-3), "");
}

TEST_F(LocalizationManagerTest, LanguageCodesMapToLocales) {
  struct Case {
    std::string Code, Locale;
  };
  // The mapping goes by known codes, not by cutting off the country: es-MX gives es, but es-CO
  // gives en. It is also case-sensitive, so fr-CA gives fr while fr-ca gives en.
  for (const Case& c : std::vector<Case>{{"fr-CA", "fr"},   {"fr-SN", "fr"}, {"vi", "vi-VN"},  {"vi-VN", "vi-VN"},
                                         {"de-AT", "de"},   {"de-LI", "de"}, {"es-MX", "es"},  {"it-CH", "it"},
                                         {"pt-BR", "pt"},   {"ru-RU", "ru"}, {"zh-CN", "en"},  {"zh", "en"},
                                         {"FR", "en"},      {"fr-ca", "en"}, {"es-CO", "en"},  {"", "en"}}) {
    EXPECT_EQ(LocalizationManager::MapLanguageCode(c.Code), c.Locale) << c.Code;
    // Starts each round from Russian, so that a call which changes nothing shows up for every code
    // except ru-RU.
    LocalizationManager::SelectLocale("ru");
    LocalizationManager::SetLocaleByLanguageCode(c.Code);
    EXPECT_EQ(LocalizationManager::SelectedLocale(), c.Locale) << c.Code;
  }
}

TEST_F(LocalizationManagerTest, LocaleChangeIsLoggedAndAnnouncedOnce) {
  // Declared before the subscription and so destroyed after it, since the callback holds a
  // reference to this vector.
  std::vector<LocaleChangedEvent> events;
  Subscription subscription =
      EventBus::Subscribe<LocaleChangedEvent>([&](const LocaleChangedEvent& event) { events.push_back(event); });
  LogCapture log;
  LocalizationManager::SetLocaleByLanguageCode("fr-CA");
  EXPECT_TRUE(log.Contains("New language code: fr-CA current locale code: en"));
  EXPECT_TRUE(log.Contains("Newly Selected Locale: fr"));
  // No Step lies between the call and this check, so the event has to be delivered before
  // SetLocaleByLanguageCode returns.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].PreviousLocale, "en");
  EXPECT_EQ(events[0].Locale, "fr");
  LocalizationManager::SetLocaleByLanguageCode("fr");  // already selected
  LocalizationManager::SetLocaleByLanguageCode("fr-BE");  // maps to the selected one
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(LocalizationManagerTest, UnavailableLocaleLeavesTheSelection) {
  LocalizationManager::Reset();
  ASSERT_TRUE(LocalizationManager::LoadLocaleText("en", R"({"Common": {"OK": "OK"}})"));
  ASSERT_TRUE(LocalizationManager::LoadLocaleText("de", R"({"Common": {"OK": "OK"}})"));
  LocalizationManager::SetLocaleByLanguageCode("de-CH");
  EXPECT_EQ(LocalizationManager::SelectedLocale(), "de");
  LocalizationManager::SetLocaleByLanguageCode("it-IT");
  // A locale without a table leaves German selected. This differs from an unknown code such as
  // zh-CN, which maps to English and does change the selection.
  EXPECT_EQ(LocalizationManager::SelectedLocale(), "de");
  EXPECT_FALSE(LocalizationManager::SelectLocale("it"));
}

TEST_F(LocalizationManagerTest, BadStringTablesAreRefusedOrSkippedEntryByEntry) {
  LogCapture log;
  EXPECT_FALSE(LocalizationManager::LoadLocaleText("zz", "{\"Common\": {"));
  EXPECT_FALSE(LocalizationManager::LoadLocaleText("zz", "[\"Common\"]"));
  EXPECT_FALSE(LocalizationManager::LoadLocaleText("", "{}"));
  EXPECT_FALSE(LocalizationManager::Tables().HasLocale("zz"));
  // A well-formed document is accepted even when parts of it are unusable: the number under CANCEL
  // and the string in place of the Daily table are skipped, while OK is kept.
  EXPECT_TRUE(LocalizationManager::LoadLocaleText("zz", R"({"Common": {"OK": "Okay", "CANCEL": 5}, "Daily": "x"})"));
  EXPECT_EQ(LocalizationManager::Tables().Find("zz", "Common", "OK"), "Okay");
  EXPECT_FALSE(LocalizationManager::Tables().Find("zz", "Common", "CANCEL").has_value());
  // Three refused documents and two skipped entries make five errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 5u);
  // A folder that does not exist loads nothing and keeps English selected.
  EXPECT_EQ(LocalizationManager::LoadStringTables("/no/such/folder"), 0);
  EXPECT_EQ(LocalizationManager::SelectedLocale(), "en");
}

TEST_F(LocalizationManagerTest, SystemLanguageParts) {
  LocalizationManager::SetSystemLanguageCode("pt-BR");
  EXPECT_EQ(LocalizationManager::GetSystemLanguage(), "pt");
  EXPECT_EQ(LocalizationManager::GetSystemCountry(), "BR");
  LocalizationManager::SetSystemLanguageCode("ru");
  EXPECT_EQ(LocalizationManager::GetSystemLanguage(), "ru");
  EXPECT_EQ(LocalizationManager::GetSystemCountry(), "");
}

TEST_F(LocalizationManagerTest, StartLocaleIsForcedOrTakenFromTheSystem) {
  struct Case {
    std::string Forced, System, Expected;
  };
  // A forced code wins over the system's and goes through the same mapping, so es-AR gives es. An
  // unknown forced code does not fall back to the system language: klingon with de ends at en, not
  // de.
  for (const Case& c : std::vector<Case>{{"", "pt-BR", "pt"},
                                         {"", "zh-TW", "en"},
                                         {"vi-VN", "de-DE", "vi-VN"},
                                         {"ru", "fr-FR", "ru"},
                                         {"es-AR", "de", "es"},
                                         {"klingon", "de", "en"}}) {
    // Italian is the result of no case, so a call that leaves the selection alone cannot pass.
    LocalizationManager::SelectLocale("it");
    LocalizationManager::ChooseStartLocale(c.Forced, c.System);
    EXPECT_EQ(LocalizationManager::SelectedLocale(), c.Expected) << c.Forced << " / " << c.System;
  }
}
