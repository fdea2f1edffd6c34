/*
 * Turns the block and piece files, and the daily level files, into registry content. A file is
 * read whole under a size limit, its outer list is parsed as raw JSON, and each element is then
 * read and checked on its own. The parsers return at the first error, and the registry's lists are
 * assigned only from a successful result, so a bad file cannot leave half a list behind. Daily
 * files are only read and ordered here; the registry parses them. Blocks and pieces load
 * independently, so one can succeed while the other fails.
 */
#include "content/ContentDefinitionLoader.h"

#include <algorithm>

#include "content/RemoteAssetManager.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace {
// The file forms. Entries stay raw JSON until each is read on its own, so an error can name the
// entry by its id. Optional fields tell a missing key from a default value.
struct BlocksFile {
  std::optional<std::vector<nlohmann::json>> Blocks;
};
JSON_RECORD(BlocksFile, Blocks)

struct ProbabilityRecord {
  std::optional<std::string> PresetName;
  std::optional<double> Probability;
};
JSON_RECORD(ProbabilityRecord, PresetName, Probability)

// Pieces are authored as 0/1 cells with a weight per preset, so they have a file form of their own.
struct PieceRecord {
  std::optional<int> PieceID;
  std::string Name;  // authoring label only
  std::optional<std::vector<int>> PieceShape;
  std::vector<ProbabilityRecord> Probabilities;
};
JSON_RECORD(PieceRecord, PieceID, Name, PieceShape, Probabilities)

struct PiecesFile {
  std::optional<std::vector<nlohmann::json>> Pieces;
};
JSON_RECORD(PiecesFile, Pieces)

JsonReadOptions StrictOptions() {
  // Used for the outer file and again for each raw entry, so an unknown key is refused at both
  // levels.
  JsonReadOptions options;
  options.RejectUnknownKeys = true;
  options.MaxTextBytes = ContentDefinitionLoader::MaxFileBytes;
  return options;
}

template <typename T> DefinitionLoadResult<T> Failure(const JsonError& error) {
  DefinitionLoadResult<T> result;
  result.Error = error.Message;
  return result;
}

// The entry may be empty, for a fault that belongs to the file as a whole.
template <typename T>
DefinitionLoadResult<T> Failure(std::string_view fileName, std::string_view entry, std::string_view message) {
  return Failure<T>(JsonError::At(fileName, entry, {}, message));
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& error) {
  std::error_code code;
  // The error_code form reports a missing file without throwing. The size is tested before
  // anything is read, so an oversized file is never loaded into memory; one of exactly 4194304
  // bytes still passes.
  auto size = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read the file (" + code.message() + ")";
    return std::nullopt;
  }
  if (size > ContentDefinitionLoader::MaxFileBytes) {
    error = fmt::format("the file is {} bytes, more than the {} allowed", size, ContentDefinitionLoader::MaxFileBytes);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Only the input stream is tested. Copying an empty file sets the fail bit on the output stream
  // instead, so an empty file comes back as an empty string and is left to the parser.
  if (in.bad()) {
    error = "cannot read the file";
    return std::nullopt;
  }
  return text.str();
}
}  // namespace

// The blocks gathered so far live in a local result, while each failure returns a fresh one that
// holds only the error. A caller therefore gets all the blocks of the file or none.
DefinitionLoadResult<ContentDefinitionLoader::BlockList> ContentDefinitionLoader::ParseBlocks(std::string_view text,
                                                                                            std::string_view fileName) {
  JsonResult<BlocksFile> parsed = FromJsonText<BlocksFile>(text, StrictOptions());
  if (!parsed.IsOk()) return Failure<BlockList>(parsed.Error.In(fileName));
  // Only a missing list is refused here; an empty one passes and gives an empty result.
  if (!parsed.Value.Blocks) return Failure<BlockList>(fileName, {}, "missing the list \"Blocks\"");

  DefinitionLoadResult<BlockList> result;
  std::set<std::string> seen;
  const std::vector<nlohmann::json>& entries = *parsed.Value.Blocks;
  for (size_t i = 0; i < entries.size(); ++i) {
    const nlohmann::json& json = entries[i];
    std::string entry = fmt::format("Blocks[{}]", i);
    // An entry that is not an object gets the end iterator, which is never dereferenced because
    // each use below tests is_object first. Such an entry is left to the typed read.
    auto id = json.is_object() ? json.find("Id") : json.end();
    // Must be tested on the raw JSON: a new BlockSO gives itself a random GUID, so after the typed
    // read a missing Id would look like a valid one and differ on each load.
    if (json.is_object() && id == json.end()) return Failure<BlockList>(fileName, entry, "missing \"Id\"");
    // Added before the typed read so that its errors already name the block, as in: Blocks[2] (Id
    // "abc"). An Id of another type is left out of the name.
    if (json.is_object() && id->is_string()) entry += fmt::format(" (Id \"{}\")", id->get_ref<const std::string&>());
    JsonResult<BlockSO> read = FromJsonValue<BlockSO>(json, StrictOptions());
    if (!read.IsOk()) return Failure<BlockList>(read.Error.In(fileName, entry));
    if (read.Value.Id.empty()) return Failure<BlockList>(fileName, entry, "\"Id\" is empty");
    if (!seen.insert(read.Value.Id).second) return Failure<BlockList>(fileName, entry, "duplicate Id");
    result.Value.push_back(std::make_shared<BlockSO>(std::move(read.Value)));
  }
  return result;
}

// Follows the same steps as ParseBlocks, but reads each entry into a file record first and builds
// the PieceSO by hand, because cells and weights need checks and conversions of their own.
DefinitionLoadResult<ContentDefinitionLoader::PieceList> ContentDefinitionLoader::ParsePieces(std::string_view text,
                                                                                             std::string_view fileName) {
  JsonResult<PiecesFile> parsed = FromJsonText<PiecesFile>(text, StrictOptions());
  if (!parsed.IsOk()) return Failure<PieceList>(parsed.Error.In(fileName));
  if (!parsed.Value.Pieces) return Failure<PieceList>(fileName, {}, "missing the list \"Pieces\"");

  DefinitionLoadResult<PieceList> result;
  std::set<int> seen;
  const std::vector<nlohmann::json>& entries = *parsed.Value.Pieces;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string entry = fmt::format("Pieces[{}]", i);
    auto id = entries[i].is_object() ? entries[i].find("PieceID") : entries[i].end();
    if (entries[i].is_object() && id == entries[i].end()) return Failure<PieceList>(fileName, entry, "missing \"PieceID\"");
    // The number is printed from the raw JSON because the typed read has not run yet; this also
    // names an id too large for an int.
    if (entries[i].is_object() && id->is_number_integer()) entry += fmt::format(" (PieceID {})", id->dump());
    JsonResult<PieceRecord> read = FromJsonValue<PieceRecord>(entries[i], StrictOptions());
    if (!read.IsOk()) return Failure<PieceList>(read.Error.In(fileName, entry));
    const PieceRecord& record = read.Value;
    if (!record.PieceID) return Failure<PieceList>(fileName, entry, "missing \"PieceID\"");
    if (!seen.insert(*record.PieceID).second) return Failure<PieceList>(fileName, entry, "duplicate PieceID");
    if (!record.PieceShape) return Failure<PieceList>(fileName, entry, "missing \"PieceShape\"");
    const std::vector<int>& cells = *record.PieceShape;
    // The length must be settled before the copy below, which indexes cells up to ShapeCellCount -
    // 1 without further tests.
    if (cells.size() != ShapeCellCount) {
      return Failure<PieceList>(fileName, entry,
                                fmt::format("PieceShape has {} cell{}, expected {}", cells.size(),
                                            cells.size() == 1 ? "" : "s", ShapeCellCount));
    }

    auto piece = std::make_shared<PieceSO>();
    piece->PieceID = *record.PieceID;
    // Cells run row by row from the bottom: k = 7 is row 1, column 2, since 7 / 5 = 1 and 7 % 5 =
    // 2.
    for (int k = 0; k < ShapeCellCount; ++k) {
      if (cells[k] != 0 && cells[k] != 1) {
        return Failure<PieceList>(fileName, entry, fmt::format("PieceShape[{}] is {}, expected 0 or 1", k, cells[k]));
      }
      piece->PieceShape[k] = cells[k] == 1;
    }
    if (piece->FilledCellCount() == 0) return Failure<PieceList>(fileName, entry, "PieceShape has no filled cell");

    for (size_t p = 0; p < record.Probabilities.size(); ++p) {
      const ProbabilityRecord& probability = record.Probabilities[p];
      // Gives a place such as: Pieces[3] (PieceID 12): Probabilities[0], with both indexes counted
      // from 0.
      std::string where = entry + fmt::format(": Probabilities[{}]", p);
      if (!probability.PresetName || probability.PresetName->empty()) {
        return Failure<PieceList>(fileName, where, "missing \"PresetName\"");
      }
      if (!probability.Probability) return Failure<PieceList>(fileName, where, "missing \"Probability\"");
      double weight = *probability.Probability;
      // NaN needs the isfinite test because its comparisons with the limit and with 0 are both
      // false. Negative infinity is caught here too, so the message below is only for finite
      // weights. The limit also keeps the value well inside the range of float for the cast.
      if (!std::isfinite(weight) || weight > 1e9) {
        return Failure<PieceList>(fileName, where, fmt::format("Probability {} is out of range", weight));
      }
      // A weight of 0 is accepted and stored like the others.
      if (weight < 0) return Failure<PieceList>(fileName, where, fmt::format("Probability {} is negative", weight));
      piece->Probabilities.push_back({*probability.PresetName, static_cast<float>(weight)});
    }
    result.Value.push_back(std::move(piece));
  }
  return result;
}

DefinitionLoadResult<ContentDefinitionLoader::BlockList> ContentDefinitionLoader::LoadBlocksFile(
    const std::filesystem::path& path) {
  std::string error;
  std::optional<std::string> text = ReadFile(path, error);
  // Tests whether there is a text, not whether it is empty: an empty file goes on to the parser,
  // and only a failed read stops here.
  if (!text) return Failure<BlockList>(path.string(), {}, error);
  return ParseBlocks(*text, path.string());
}

DefinitionLoadResult<ContentDefinitionLoader::PieceList> ContentDefinitionLoader::LoadPiecesFile(
    const std::filesystem::path& path) {
  std::string error;
  std::optional<std::string> text = ReadFile(path, error);
  if (!text) return Failure<PieceList>(path.string(), {}, error);
  return ParsePieces(*text, path.string());
}

// A failure in the blocks file does not stop the pieces file from being tried. After a false
// result one list may be new while the other is still the old one, and the log tells which.
bool ContentDefinitionLoader::LoadBuiltInDefinitions(const std::filesystem::path& contentFolder,
                                                     RemoteAssetManager& registry) {
  bool allLoaded = true;
  DefinitionLoadResult<BlockList> blocks = LoadBlocksFile(contentFolder / BlocksFileName);
  if (blocks.IsOk()) {
    // Replaces the list instead of adding to it, so loading a second time does not double the
    // definitions.
    registry.LocalBlockSOList = std::move(blocks.Value);
    Log::Info("Content: loaded {} built-in block definitions", registry.LocalBlockSOList.size());
  } else {
    Log::Error("Content: block definitions rejected: {}", blocks.Error);
    allLoaded = false;
  }
  DefinitionLoadResult<PieceList> pieces = LoadPiecesFile(contentFolder / PiecesFileName);
  if (pieces.IsOk()) {
    registry.LocalPieceSOList = std::move(pieces.Value);
    Log::Info("Content: loaded {} built-in piece definitions", registry.LocalPieceSOList.size());
  } else {
    Log::Error("Content: piece definitions rejected: {}", pieces.Error);
    allLoaded = false;
  }
  return allLoaded;
}

int ContentDefinitionLoader::LoadDailyLevelGroups(const std::filesystem::path& contentFolder, RemoteAssetManager& registry) {
  const std::filesystem::path folder = contentFolder / "daily";
  std::error_code code;
  // With an error code the test does not throw, and a folder that is missing or cannot be examined
  // counts as having no groups.
  if (!std::filesystem::is_directory(folder, code)) return 0;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
    std::error_code kind;
    // The extension is compared exactly, so a name ending in ".JSON" is passed over. Each file has
    // its own error code, so one that cannot be examined is skipped without affecting the others.
    if (entry.is_regular_file(kind) && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // A directory iterator gives files in no specified order. Sorting makes the load order
  // repeatable, which matters because the first file loaded for a month wins.
  std::sort(files.begin(), files.end());
  int registered = 0;
  for (const auto& path : files) {
    std::string error;
    std::optional<std::string> text = ReadFile(path, error);
    if (!text) {
      Log::Error("{}: {}", path.string(), error);
      continue;
    }
    // Counts only groups the registry accepts: with three files, one unreadable and one turned
    // down, the answer is 1.
    if (registry.LoadDailyLevelGroup(*text)) ++registered;
  }
  return registered;
}
