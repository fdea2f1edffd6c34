/*
 * Holds translated texts in memory as locale, table and entry, filled from one JSON file per
 * locale. LoadFolder picks and orders the files and passes each text to LoadLocaleText, which
 * checks it and replaces that locale's tables in one step. Find and Keys then read the result. The
 * table map and the locale list must name the same locales, with the list keeping the order of
 * first loading.
 */
#include "content/StringTableDatabase.h"

#include "runtime/Check.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"


#include <algorithm>
#include <fstream>
#include <sstream>

bool StringTableDatabase::LoadLocaleText(const std::string& locale, std::string_view jsonText) {
  CHECK_OR_RETURN(!locale.empty(), false, "Localization: a string table file has no locale code");
  // Tested before parsing, so an oversized text never costs a parse. LoadFolder tests the file
  // size too, but direct callers pass only through here.
  CHECK_OR_RETURN(jsonText.size() <= MaxFileBytes, false,
                  "Localization: string tables of locale {} are larger than {} bytes", locale, MaxFileBytes);
  JsonResult<nlohmann::json> parsed = JsonText::Parse(jsonText);
  if (!parsed.IsOk() || !parsed.Value.is_object()) {
    std::string reason =
        parsed.IsOk() ? "expected an object, got " + JsonText::Describe(parsed.Value) : parsed.Error.Message;
    Log::Error("Localization: string tables of locale {} are not a JSON object of tables ({})", locale, reason);
    return false;
  }
  const nlohmann::json& document = parsed.Value;
  // Built aside and moved in at the end, so a text refused above leaves the locale's earlier
  // tables untouched.
  LocaleTables tables;
  for (const auto& [tableName, entries] : document.items()) {
    // A bad table or entry is dropped alone and the rest of the file still loads.
    CHECK_OR_CONTINUE(entries.is_object(),
                      "Localization: table {} of locale {} is not an object; skipped", tableName, locale);
    Table& table = tables[tableName];
    for (const auto& [entryName, text] : entries.items()) {
      CHECK_OR_CONTINUE(text.is_string(),
          "Localization: entry {}.{} of locale {} is not a string; skipped", tableName, entryName, locale);
      table[entryName] = text.get<std::string>();
    }
  }
  // Checked before the assignment below creates the key. Loading a locale again replaces its
  // tables without listing it twice or moving its place.
  if (_tables.find(locale) == _tables.end()) _locales.push_back(locale);
  _tables[locale] = std::move(tables);
  return true;
}

int StringTableDatabase::LoadFolder(const std::filesystem::path& folder) {
  std::error_code error;
  CHECK_OR_RETURN(std::filesystem::is_directory(folder, error), 0,
                  "Localization: string table folder {} not found", folder.string());
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    if (item.is_regular_file(error) && item.path().extension() == ".json") files.push_back(item.path());
  }
  // "en" first so it is the first available locale, then the rest in name order.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    // For de, en and fr the order is en, de, fr. Names are compared only when both or neither are
    // "en", which keeps the ordering consistent for std::sort.
    bool aEnglish = a.stem() == "en";
    bool bEnglish = b.stem() == "en";
    if (aEnglish != bEnglish) return aEnglish;
    return a.filename() < b.filename();
  });
  int loaded = 0;
  for (const auto& path : files) {
    // The size is tested before the file is read into memory. A successful call clears `error`, so
    // one unreadable file does not spoil the next.
    auto size = std::filesystem::file_size(path, error);
    CHECK_OR_CONTINUE(!error && size <= MaxFileBytes,
                      "Localization: string table file {} cannot be read or is too large", path.string());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that failed to open has its fail bit set and is not at its end, so neither test holds
    // and it is skipped.
    CHECK_OR_CONTINUE(in.good() || in.eof(), "Localization: string table file {} cannot be read", path.string());
    // The file name supplies the locale: "en.json" loads as "en".
    if (LoadLocaleText(path.stem().string(), text.str())) ++loaded;
  }
  return loaded;
}

std::optional<std::string> StringTableDatabase::Find(std::string_view locale, std::string_view table,
                                                     std::string_view entry) const {
  auto localeIt = _tables.find(locale);
  if (localeIt == _tables.end()) return std::nullopt;
  auto tableIt = localeIt->second.find(table);
  if (tableIt == localeIt->second.end()) return std::nullopt;
  auto entryIt = tableIt->second.find(entry);
  if (entryIt == tableIt->second.end()) return std::nullopt;
  // Returns a copy, which outlives a reload or Clear. An entry with empty text is still found;
  // nullopt means that the locale, table or entry is missing.
  return entryIt->second;
}

bool StringTableDatabase::HasLocale(std::string_view locale) const { return _tables.find(locale) != _tables.end(); }

std::vector<std::string> StringTableDatabase::Keys(std::string_view locale) const {
  std::vector<std::string> keys;
  auto localeIt = _tables.find(locale);
  if (localeIt == _tables.end()) return keys;
  for (const auto& [tableName, table] : localeIt->second) {
    for (const auto& entry : table) keys.push_back(tableName + "." + entry.first);
  }
  // Sorted after joining, because the dot takes part in the comparison: "a-b.x" comes before
  // "a.x", although table "a" sorts before "a-b".
  std::sort(keys.begin(), keys.end());
  return keys;
}

void StringTableDatabase::Clear() {
  // Both go together: LoadLocaleText consults the map to decide whether to add to the list, so
  // clearing the map alone would list a reloaded locale twice.
  _tables.clear();
  _locales.clear();
}
