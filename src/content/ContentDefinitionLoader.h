// ContentDefinitionLoader: reads the game's own block and piece definitions from the data files
// content/blocks.json and content/pieces.json (format: content/README.md) and checks them
// strictly: unknown keys, a missing Id or PieceID, an empty or duplicate id, a bad colour, a
// shape grid that is not 25 cells of 0 or 1 or has no filled cell, and a negative or non-finite
// weight each reject the whole file with one error naming the file and the entry. A rejected file
// leaves the registry's built-in lists exactly as they were; nothing throws. Depends on the
// runtime's strict JSON mapping and the definition records.
#pragma once

#include "content/BlockSO.h"
#include "content/PieceSO.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RemoteAssetManager;

template <typename T> struct DefinitionLoadResult {
  T Value{};
  std::string Error;  // "" on success; otherwise "<file>: <entry>: <what is wrong>"
  bool IsOk() const { return Error.empty(); }
};

class ContentDefinitionLoader {
 public:
  using BlockList = std::vector<std::shared_ptr<BlockSO>>;
  using PieceList = std::vector<std::shared_ptr<PieceSO>>;

  static constexpr std::string_view BlocksFileName = "blocks.json";
  static constexpr std::string_view PiecesFileName = "pieces.json";
  // Definition files larger than this are refused before parsing.
  static constexpr size_t MaxFileBytes = 4u * 1024u * 1024u;

  // Parses the text of a blocks file; `fileName` is used in the error.
  static DefinitionLoadResult<BlockList> ParseBlocks(std::string_view text, std::string_view fileName);
  static DefinitionLoadResult<PieceList> ParsePieces(std::string_view text, std::string_view fileName);

  // Reads and parses one file.
  static DefinitionLoadResult<BlockList> LoadBlocksFile(const std::filesystem::path& path);
  static DefinitionLoadResult<PieceList> LoadPiecesFile(const std::filesystem::path& path);

  // Loads both files of `contentFolder` into the registry's built-in lists. Each file is taken
  // whole or not at all: a bad one logs its error and leaves its list unchanged. True when both
  // loaded. Register the lists afterwards with RemoteAssetManager::RegisterLocalAssets.
  static bool LoadBuiltInDefinitions(const std::filesystem::path& contentFolder, RemoteAssetManager& registry);
  // Registers the daily level groups in `contentFolder`/daily: every regular "*.json" file, in
  // name order, one month each (a bad file or level is logged and skipped; the first month
  // loaded wins). A missing folder loads nothing. Answers the number of groups registered.
  static int LoadDailyLevelGroups(const std::filesystem::path& contentFolder, RemoteAssetManager& registry);
};
