// ContentValidator: checks a content folder for level authors — the block and piece files, the
// content-version record, and every level group of levels/: its schema, 100 tiles per board,
// known block and piece ids, the targets of the two authored level shapes (one Score target of
// 1 to 100000, or Block targets of 1 to 1000 each with a matching special block of chance 0.001
// to 0.999), the month key and the day names of its levels. Each problem names file and entry.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ContentValidator {
 public:
  // Every problem found, "" entries never; empty when the folder is sound.
  static std::vector<std::string> Validate(const std::filesystem::path& source);
};
