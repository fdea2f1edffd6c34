// StringTableDatabase: the string tables of every locale, as loaded from the content's data files
// (one JSON file per locale, "<locale>.json", holding {"Table": {"ENTRY": "text", ...}, ...}).
// Pure data: no selection, no fallback, no events (LocalizationManager adds those).
// Bad files are refused whole with a logged error and leave what was loaded before untouched;
// single entries that are not strings are logged and skipped. Never throws. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringTableDatabase {
 public:
  // Largest locale file accepted.
  static constexpr size_t MaxFileBytes = 4 * 1024 * 1024;

  // Adds (or replaces) the tables of `locale` from JSON text. False, with an error logged, when the
  // text is not an object of tables or the locale code is empty.
  bool LoadLocaleText(const std::string& locale, std::string_view jsonText);
  // Loads every "*.json" file of `folder`; the file's stem is the locale code. Returns how many
  // locales loaded; a missing folder logs an error and loads none.
  int LoadFolder(const std::filesystem::path& folder);

  // The entry's text in that locale, or nullopt when the locale, table or entry is missing.
  std::optional<std::string> Find(std::string_view locale, std::string_view table, std::string_view entry) const;
  bool HasLocale(std::string_view locale) const;
  // Locale codes in load order (the first loaded first).
  const std::vector<std::string>& Locales() const { return _locales; }
  // Every "Table.ENTRY" key of a locale, sorted (empty when the locale is missing).
  std::vector<std::string> Keys(std::string_view locale) const;
  void Clear();

 private:
  using Table = std::map<std::string, std::string, std::less<>>;
  using LocaleTables = std::map<std::string, Table, std::less<>>;
  std::map<std::string, LocaleTables, std::less<>> _tables;
  std::vector<std::string> _locales;
};
