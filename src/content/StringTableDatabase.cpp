#include "content/StringTableDatabase.h"

#include "runtime/JsonText.h"
#include "runtime/Log.h"


#include <algorithm>
#include <fstream>
#include <sstream>

bool StringTableDatabase::LoadLocaleText(const std::string& locale, std::string_view jsonText) {
  if (locale.empty()) {
    Log::Error("Localization: a string table file has no locale code");
    return false;
  }
  if (jsonText.size() > MaxFileBytes) {
    Log::Error("Localization: string tables of locale {} are larger than {} bytes", locale, MaxFileBytes);
    return false;
  }
  JsonResult<nlohmann::json> parsed = JsonText::Parse(jsonText);
  if (!parsed.IsOk() || !parsed.Value.is_object()) {
    std::string reason = parsed.IsOk() ? "expected an object, got " + JsonText::Describe(parsed.Value) : parsed.Error.Message;
    Log::Error("Localization: string tables of locale {} are not a JSON object of tables ({})", locale, reason);
    return false;
  }
  const nlohmann::json& document = parsed.Value;
  LocaleTables tables;
  for (const auto& [tableName, entries] : document.items()) {
    if (!entries.is_object()) {
      Log::Error("Localization: table {} of locale {} is not an object; skipped", tableName, locale);
      continue;
    }
    Table& table = tables[tableName];
    for (const auto& [entryName, text] : entries.items()) {
      if (!text.is_string()) {
        Log::Error("Localization: entry {}.{} of locale {} is not a string; skipped", tableName, entryName, locale);
        continue;
      }
      table[entryName] = text.get<std::string>();
    }
  }
  if (_tables.find(locale) == _tables.end()) _locales.push_back(locale);
  _tables[locale] = std::move(tables);
  return true;
}

int StringTableDatabase::LoadFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    Log::Error("Localization: string table folder {} not found", folder.string());
    return 0;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    if (item.is_regular_file(error) && item.path().extension() == ".json") files.push_back(item.path());
  }
  // "en" first so it is the first available locale, then the rest in name order.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    bool aEnglish = a.stem() == "en";
    bool bEnglish = b.stem() == "en";
    if (aEnglish != bEnglish) return aEnglish;
    return a.filename() < b.filename();
  });
  int loaded = 0;
  for (const auto& path : files) {
    auto size = std::filesystem::file_size(path, error);
    if (error || size > MaxFileBytes) {
      Log::Error("Localization: string table file {} cannot be read or is too large", path.string());
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
      Log::Error("Localization: string table file {} cannot be read", path.string());
      continue;
    }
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
  std::sort(keys.begin(), keys.end());
  return keys;
}

void StringTableDatabase::Clear() {
  _tables.clear();
  _locales.clear();
}
