// ContentPackBuilder: makes a content pack from the content folder — copies the definition
// files, the content-version record, the string tables and the level files into OUT and writes
// catalog.json (every asset with key, labels, file name, size and SHA-256) and catalog.hash.
// Level groups are the levels/ files holding a "Levels" list; single level files are copied for
// the board playground but are not catalogue assets. Refuses names outside the catalogue's
// allow-list and never writes outside OUT.
#pragma once

#include "content/ContentCatalog.h"

#include <filesystem>
#include <string>
#include <vector>

class ContentPackBuilder {
 public:
  static constexpr const char* VersionFileName = "version.json";

  // "" on success, else what went wrong. `catalog` (optional) receives what was written.
  static std::string Build(const std::filesystem::path& source, const std::filesystem::path& out,
                           ContentCatalog* catalog = nullptr);
  // The level files of levels/ that are level groups, sorted by name.
  static std::vector<std::filesystem::path> LevelGroupFiles(const std::filesystem::path& source);
  // True when the text is a JSON object with a "Levels" key (a month of levels).
  static bool LooksLikeLevelGroup(const std::string& text);
};
