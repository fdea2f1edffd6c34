/*
 * Collects problems as text instead of stopping at the first one. Validate gathers the block and
 * piece ids into sets, checks the version record, then walks the level groups and hands each level
 * to CheckLevel along with those sets. The groups come from the same LevelGroupFiles call the pack
 * builder uses, so a file which that call passes over is not checked here either. Month and day
 * checks rely on position: entry i stands for day i + 1.
 */
#include "tools/ContentValidator.h"

#include "content/ContentDefinitionLoader.h"
#include "content/DailyLevelGroup.h"
#include "content/LoadUtils.h"
#include "content/RemoteContentVersionSO.h"
#include "runtime/AtomicFile.h"
#include "tools/ContentPackBuilder.h"

#include <fmt/format.h>

#include <set>

namespace fs = std::filesystem;

namespace {
// Needs month 1 to 12, since month - 1 indexes the table; ParseMonth has checked this for the call
// in Validate. 2028 divides by 4 and not by 100, so its February has 29 days; 2100 divides by 100
// but not by 400, so it has 28.
int DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// "yyyy-MM" with a real month; year and month out.
bool ParseMonth(const std::string& text, int& year, int& month) {
  if (text.size() != 7 || text[4] != '-') return false;
  // All six digit positions are checked before std::stoi runs, so it cannot throw and text such as
  // "2026-+1" is refused.
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  year = std::stoi(text.substr(0, 4));
  month = std::stoi(text.substr(5, 2));
  return month >= 1 && month <= 12;
}

// Appends to problems and never clears it. Board blocks, pieces and special blocks are checked
// first, so their problems are listed even when the target checks return early.
void CheckLevel(const Level& level, const std::string& where, const std::set<std::string>& blocks,
                const std::set<int>& pieces, std::vector<std::string>& problems) {
  auto report = [&](const std::string& what) { problems.push_back(where + ": " + what); };
  auto checkBlock = [&](const std::string& id, const std::string& field) {
    // An empty id is accepted without a lookup, so empty cells and empty parts of a stack raise
    // nothing.
    if (!id.empty() && !blocks.contains(id)) report(field + ": unknown block id " + id);
  };
  for (size_t tile = 0; tile < level.BlocksOnBoard.size(); ++tile) {
    std::string stack = level.BlocksOnBoard[tile];
    size_t start = 0;
    // Splits a tile at each ';': "a;b" checks "a" from 0, then "b" from 2, where no further ';'
    // ends the loop. In "a;" start reaches 2, equal to the size, and the last part is empty.
    while (start <= stack.size() && !stack.empty()) {
      size_t end = stack.find(';', start);
      checkBlock(stack.substr(start, end == std::string::npos ? std::string::npos : end - start),
                 fmt::format("BlocksOnBoard[{}]", tile));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (size_t i = 0; i < level.PieceSequence.size(); ++i) {
    const PieceInfo& piece = level.PieceSequence[i];
    if (!pieces.contains(piece.PieceShapeId)) report(fmt::format("PieceSequence[{}]: unknown piece id {}", i, piece.PieceShapeId));
    for (size_t cell = 0; cell < piece.PieceShape.size(); ++cell) {
      checkBlock(piece.PieceShape[cell], fmt::format("PieceSequence[{}].PieceShape[{}]", i, cell));
    }
  }
  for (size_t i = 0; i < level.PossibleSpecialBlocks.size(); ++i) {
    checkBlock(level.PossibleSpecialBlocks[i].BlockId, fmt::format("PossibleSpecialBlocks[{}]", i));
  }
  const auto& targets = level.TargetsToCollect;
  if (targets.empty()) {
    report("TargetsToCollect is empty; the level could never be completed");
    return;
  }
  // A lone score target needs no special block, so it returns before the block rules. A score
  // target next to others falls through to the loop and is reported there.
  if (targets.size() == 1 && targets[0].Type == LevelTargetType::Score) {
    if (targets[0].AmountRequire < 1 || targets[0].AmountRequire > 100000) {
      report(fmt::format("TargetsToCollect[0]: a score target needs AmountRequire 1 to 100000, not {}", targets[0].AmountRequire));
    }
    return;
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    const LevelTarget& target = targets[i];
    std::string at = fmt::format("TargetsToCollect[{}]", i);
    if (target.Type != LevelTargetType::Block) {
      report(at + ": a level is one Score target or Block targets only");
      continue;
    }
    checkBlock(target.CollectBlockId, at + ".CollectBlockId");
    if (target.AmountRequire < 1 || target.AmountRequire > 1000) {
      report(fmt::format("{}: a block target needs AmountRequire 1 to 1000, not {}", at, target.AmountRequire));
    }
    // The id and the chance must both fit in the same entry: an entry for the right block with
    // chance 0 does not count.
    bool matched = false;
    for (const LevelBlockInfo& info : level.PossibleSpecialBlocks) {
      if (info.BlockId == target.CollectBlockId && info.ProbabilityInPiece >= 0.001f && info.ProbabilityInPiece <= 0.999f) {
        matched = true;
      }
    }
    if (!matched) {
      report(at + ": needs a PossibleSpecialBlocks entry for " + target.CollectBlockId + " with ProbabilityInPiece 0.001 to 0.999");
    }
  }
}
}  // namespace

std::vector<std::string> ContentValidator::Validate(const fs::path& source) {
  std::vector<std::string> problems;
  auto blocks = ContentDefinitionLoader::LoadBlocksFile(source / ContentDefinitionLoader::BlocksFileName);
  auto pieces = ContentDefinitionLoader::LoadPiecesFile(source / ContentDefinitionLoader::PiecesFileName);
  if (!blocks.IsOk()) problems.push_back(blocks.Error);
  if (!pieces.IsOk()) problems.push_back(pieces.Error);
  std::set<std::string> blockIds;
  std::set<int> pieceIds;
  for (const auto& block : blocks.Value) blockIds.insert(block->Id);
  for (const auto& piece : pieces.Value) pieceIds.insert(piece->PieceID);

  fs::path versionFile = source / ContentPackBuilder::VersionFileName;
  auto versionText = AtomicFile::Read(versionFile, 64 * 1024);
  if (!versionText.IsOk()) {
    problems.push_back(versionFile.string() + ": " + versionText.Status.Message);
  } else {
    JsonReadOptions strict;
    // Makes a key the record does not define an error, so a misspelt field name is reported.
    strict.RejectUnknownKeys = true;
    auto version = FromJsonText<RemoteContentVersionSO>(versionText.Value, strict);
    if (!version.IsOk()) {
      problems.push_back(versionFile.string() + ": " + version.Error.Message);
    } else {
      for (const auto& [field, value] : {std::pair{"ContentVersion", version.Value.ContentVersion},
                                         std::pair{"BasicMinAppVersion", version.Value.BasicMinAppVersion},
                                         std::pair{"EventMinAppVersion", version.Value.EventMinAppVersion}}) {
        if (!LoadUtils::IsValidVersion(value)) {
          problems.push_back(fmt::format("{}: {} '{}' is not three dot-separated numbers", versionFile.string(), field, value));
        }
      }
    }
  }

  std::set<std::string> months;
  for (const fs::path& file : ContentPackBuilder::LevelGroupFiles(source)) {
    std::string name = "daily/" + file.filename().string();
    auto text = AtomicFile::Read(file, 16u * 1024u * 1024u);
    DailyLevelGroup group;
    // The game skips a bad level and plays the rest; a pack is refused for any.
    DailyLevelGroup::ParseResult read = DailyLevelGroup::Parse(text.Value, group);
    for (const std::string& error : read.Errors) problems.push_back(name + ": " + error);
    // Position stands for the day below, so a group with parse errors goes no further.
    if (!read.Usable || !read.Errors.empty()) continue;
    int year = 0;
    int month = 0;
    if (!ParseMonth(group.Month, year, month)) {
      problems.push_back(name + ": Month '" + group.Month + "' is not yyyy-MM");
      continue;
    }
    if (!months.insert(group.Month).second) problems.push_back(name + ": a second group for the month " + group.Month);
    int days = DaysInMonth(year, month);
    // Only too many levels is a problem here: 29 for "2026-02" is reported, 20 is not.
    if (static_cast<int>(group.Levels.size()) > days) {
      problems.push_back(fmt::format("{}: {} levels for a month of {} days", name, group.Levels.size(), days));
    }
    std::set<std::string> names;
    for (size_t i = 0; i < group.Levels.size(); ++i) {
      const Level& level = group.Levels[i];
      std::string where = fmt::format("{}: Levels[{}] ({})", name, i, level.Name);
      // For Month "2026-12", entry 0 must be named "2026-12-01".
      std::string expected = fmt::format("{}-{:02}", group.Month, i + 1);
      if (level.Name != expected) problems.push_back(where + ": Name should be " + expected + " (day " + std::to_string(i + 1) + ")");
      if (!names.insert(level.Name).second) problems.push_back(where + ": a second level with this Name");
      CheckLevel(level, where, blockIds, pieceIds, problems);
    }
  }
  return problems;
}
