// Every localisation key the code uses must exist in every locale, and every locale must carry
// every key of the English tables. Keys are found in src/ as string literals: "Table.ENTRY" for a
// known table, the argument of a GetLocaleStringWithKey call, and "{Table.ENTRY}" label texts.
#include "content/LocalizationManager.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <regex>
#include <set>

namespace {
const std::filesystem::path SourceDir(TESSERA_SOURCE_DIR);

// The string tables are shared static state, so they are reset before loading and again
// afterwards. Otherwise a test could pass on tables left over from another one.
class LocalizationKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalizationManager::Reset();
    // The expected 8 fits English plus the seven locales listed further down, so a new locale
    // means changing both places. If the load falls short, the test body is not run.
    ASSERT_EQ(LocalizationManager::LoadStringTables(SourceDir / "content" / "strings"), 8);
  }
  void TearDown() override { LocalizationManager::Reset(); }

  // Takes the part before the first dot of each English key, so a new table is known to the scan
  // as soon as its English entries exist.
  static std::set<std::string> Tables() {
    std::set<std::string> tables;
    for (const std::string& key : LocalizationManager::Tables().Keys("en")) tables.insert(key.substr(0, key.find('.')));
    return tables;
  }

  // Key -> the first file that uses it.
  static std::map<std::string, std::string> KeysUsedInSource() {
    std::map<std::string, std::string> keys;
    std::set<std::string> tables = Tables();
    // The quotes on both sides make the whole literal match, so a key inside a longer sentence is
    // skipped. The entry must begin with a capital and may end in three dots, as in
    // "Common.LOADING...". The braces are matched outside the groups, so "{Common.CONTINUE}" gives
    // the same key as the plain form.
    const std::regex dotted(R"re("\{?([A-Za-z]+)\.([A-Z][A-Z0-9_]*(?:\.\.\.)?)\}?")re");
    // Here the whole argument is taken whatever its form, which also catches keys without a table.
    // The white space allowed after the bracket includes line breaks, so wrapped calls are found
    // too.
    const std::regex call(R"re(GetLocaleStringWithKey\(\s*"([^"]*)")re");
    const std::regex tableCall(R"re(GetLocaleStringWithTableAndKey\(\s*"([^"]*)"\s*,\s*"([^"]*)")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir / "src")) {
      auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      std::string text = ReadFileText(entry.path());
      std::string file = entry.path().lexically_relative(SourceDir).string();
      for (auto it = std::sregex_iterator(text.begin(), text.end(), dotted); it != std::sregex_iterator(); ++it) {
        // Other literals can have the same form as a key, so a match counts only if its first part
        // is a known table. The two call patterns need no such filter, because their arguments are
        // keys by their place.
        if (tables.count((*it)[1].str())) keys.emplace((*it)[1].str() + "." + (*it)[2].str(), file);
      }
      for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        keys.emplace((*it)[1].str(), file);
      }
      for (auto it = std::sregex_iterator(text.begin(), text.end(), tableCall); it != std::sregex_iterator(); ++it) {
        keys.emplace((*it)[1].str() + "." + (*it)[2].str(), file);
      }
    }
    return keys;
  }
};
}  // namespace

TEST_F(LocalizationKeysTest, EveryKeyUsedInTheCodeExistsInEveryLocale) {
  std::map<std::string, std::string> keys = KeysUsedInSource();
  // Without this, a scan that found nothing would leave the loops below empty and the test would
  // pass without checking anything.
  EXPECT_TRUE(keys.count("DateTime.PREPOSITION_WORD"));  // the scan itself works
  for (const std::string& locale : LocalizationManager::AvailableLocales()) {
    for (const auto& [key, file] : keys) {
      // Splitting goes through the manager, so a key without a dot is looked up in the table the
      // manager itself assigns to it.
      auto [table, entry] = LocalizationManager::SplitKey(key);
      EXPECT_TRUE(LocalizationManager::Tables().Find(locale, table, entry).has_value())
          << "key " << key << " (used in " << file << ") is missing from locale " << locale;
    }
  }
}

TEST_F(LocalizationKeysTest, EveryLocaleCarriesEveryEnglishKey) {
  const std::vector<std::string> english = LocalizationManager::Tables().Keys("en");
  ASSERT_FALSE(english.empty());
  const std::vector<std::string> optional = LocalizationManager::OptionalDateKeys();
  for (const char* locale : {"de", "es", "fr", "it", "pt", "ru", "vi-VN"}) {
    // Besides the date entries only some grammars need, exactly the English keys.
    std::vector<std::string> keys = LocalizationManager::Tables().Keys(locale);
    // The optional entries are removed from the locale's keys only. They may thus be there or not,
    // but an optional key added to the English tables would make the comparison below fail.
    std::erase_if(keys, [&](const std::string& key) {
      return std::find(optional.begin(), optional.end(), key) != optional.end();
    });
    // Compares both ways: a missing key fails, and so does an extra one that English lacks. The
    // order of the two lists counts as well.
    EXPECT_EQ(keys, english) << locale;
    for (const std::string& key : english) {
      auto [table, entry] = LocalizationManager::SplitKey(key);
      // A missing entry becomes an empty text, so it fails the check below instead of ending the
      // test.
      std::string text = LocalizationManager::Tables().Find(locale, table, entry).value_or("");
      // The preposition is the one key whose translation may be empty. It must still be present,
      // which the key comparison above ensures.
      if (key != "DateTime.PREPOSITION_WORD") {
        EXPECT_FALSE(text.empty()) << locale << " " << key;
      }
    }
  }
}

// Checks English alone; the other locales follow from the test that holds their keys equal to the
// English ones. The list is fixed and does not depend on the scan, so a key stays required even
// when no literal in the sources shows it.
TEST_F(LocalizationKeysTest, KeysNamedByTheGameAreAllThere) {
  // Keys other parts of the game name in their tables and popups.
  for (const char* key :
       {"Common.CONTINUE", "Common.LOADING...", "Common.DOWNLOADING", "StringTable.COMMON_PLAY",
        "StringTable.COMMON_MORE", "COMMON_LOADING", "NETWORK_FAILURE_CONTENT", "ContentUpdate.DOWNLOADING_UPDATES",
        "ContentUpdate.LOADING_UPDATES", "ContentUpdate.LOADING_COMPLETED", "ContentUpdate.DOWNLOAD_FAILED",
        "ContentUpdate.CONTENT_UPDATE_COMPLETED", "Daily.DAILY_CHALLENGE", "Daily.DAILY_TARGET_SCORE",
        "Daily.DAILY_TARGET_COLLECT", "Confirmation.RETRY_TITLE", "Confirmation.RETRY_CONTENT",
        "ScoreRecord.TIP_BEST_TODAY", "ScoreRecord.TIP_BEST_WEEK", "ScoreRecord.TIP_BEST_MONTH",
        "ScoreRecord.TIP_BEST_YEAR", "ScoreRecord.TIP_BEST_EVER", "ScoreRecord.DAILY_BEST_SCORE",
        "ScoreRecord.WEEKLY_BEST_SCORE", "ScoreRecord.MONTHLY_BEST_SCORE", "ScoreRecord.YEARLY_BEST_SCORE",
        "ScoreRecord.ALLTIME_BEST_SCORE", "ScoreRecord.TODAY", "ScoreRecord.THIS_WEEK", "ScoreRecord.THIS_MONTH",
        "ScoreRecord.THIS_YEAR", "ScoreRecord.ALL_TIME", "GameOver.HEADER_BEST_TODAY", "GameOver.HEADER_BEST_WEEK",
        "GameOver.HEADER_BEST_MONTH", "GameOver.HEADER_BEST_YEAR", "GameOver.HEADER_BEST_PERSONAL",
        "GameOver.HEADER_GREAT", "GameContinue.SECOND_CHANCE_TODAY_SHORT", "GameContinue.SECOND_CHANCE_WEEK_SHORT",
        "GameContinue.SECOND_CHANCE_MONTH_SHORT", "GameContinue.SECOND_CHANCE_YEAR_SHORT",
        "GameContinue.SECOND_CHANCE_HISTORY_SHORT", "GameContinue.GET_HIGHER_SCORE_SHORT", "DateTime.JANUARY",
        "DateTime.FEBRUARY", "DateTime.MARCH", "DateTime.APRIL", "DateTime.MAY", "DateTime.JUNE", "DateTime.JULY",
        "DateTime.AUGUST", "DateTime.SEPTEMBER", "DateTime.OCTOBER", "DateTime.NOVEMBER", "DateTime.DECEMBER",
        "DateTime.PREPOSITION_WORD"}) {
    // Two of the names, COMMON_LOADING and NETWORK_FAILURE_CONTENT, have no table part, so this
    // also needs SplitKey to give them a table that holds them.
    auto [table, entry] = LocalizationManager::SplitKey(key);
    EXPECT_TRUE(LocalizationManager::Tables().Find("en", table, entry).has_value()) << key;
  }
}
