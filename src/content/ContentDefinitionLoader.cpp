#include "content/ContentDefinitionLoader.h"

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
// The file forms. Optional fields tell a missing key from a default value.
struct BlockSpriteRecord {
  std::string Color;
  std::string Icon;
};
JSON_RECORD(BlockSpriteRecord, Color, Icon)

struct BlockRecord {
  std::optional<std::string> Id;
  std::string Name;
  std::string Info;
  bool IsFullPart = true;
  bool Removable = true;
  std::string RemovalEffect;
  std::string RemovalSound;
  std::string RemovalAnimation;
  bool Collectable = false;
  std::string CollectingEffect;
  std::string CollectingSound;
  std::string CollectedEffect;
  std::string CollectedSound;
  bool Moveable = false;
  std::string MovableEffect;
  std::string MovableSound;
  std::string MovableAnimation;
  bool AppearOnPiece = true;
  bool IsSpawner = false;
  std::string SpawnerEffect;
  std::string SpawnerSound;
  std::string SpawnerAnimation;
  std::optional<BlockSpriteRecord> BlockSpriteNormal;
};
JSON_RECORD(BlockRecord, Id, Name, Info, IsFullPart, Removable, RemovalEffect, RemovalSound, RemovalAnimation,
            Collectable, CollectingEffect, CollectingSound, CollectedEffect, CollectedSound, Moveable, MovableEffect,
            MovableSound, MovableAnimation, AppearOnPiece, IsSpawner, SpawnerEffect, SpawnerSound, SpawnerAnimation,
            BlockSpriteNormal)

struct BlocksFile {
  std::optional<std::vector<BlockRecord>> Blocks;
};
JSON_RECORD(BlocksFile, Blocks)

struct ProbabilityRecord {
  std::optional<std::string> PresetName;
  std::optional<double> Probability;
};
JSON_RECORD(ProbabilityRecord, PresetName, Probability)

struct PieceRecord {
  std::optional<int> PieceID;
  std::string Name;  // authoring label only
  std::optional<std::vector<int>> PieceShape;
  std::vector<ProbabilityRecord> Probabilities;
};
JSON_RECORD(PieceRecord, PieceID, Name, PieceShape, Probabilities)

struct PiecesFile {
  std::optional<std::vector<PieceRecord>> Pieces;
};
JSON_RECORD(PiecesFile, Pieces)

JsonReadOptions StrictOptions() {
  JsonReadOptions options;
  options.RejectUnknownKeys = true;
  options.MaxTextBytes = ContentDefinitionLoader::MaxFileBytes;
  return options;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "#RRGGBB" into a colour; false for anything else.
bool ParseColor(const std::string& text, Color& color) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (size_t i = 1; i < text.size(); ++i) {
    if (!IsHexDigit(text[i])) return false;
  }
  color = Color::Hex(static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
  return true;
}

// Icon names are short lowercase words the picture generator maps to a drawing.
bool IsIconName(const std::string& icon) {
  if (icon.size() > 32) return false;
  for (char c : icon) {
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  }
  return true;
}

template <typename T> DefinitionLoadResult<T> Failure(std::string_view fileName, const std::string& message) {
  DefinitionLoadResult<T> result;
  result.Error = fmt::format("{}: {}", fileName, message);
  return result;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& error) {
  std::error_code code;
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
  if (in.bad()) {
    error = "cannot read the file";
    return std::nullopt;
  }
  return text.str();
}
}  // namespace

DefinitionLoadResult<ContentDefinitionLoader::BlockList> ContentDefinitionLoader::ParseBlocks(std::string_view text,
                                                                                            std::string_view fileName) {
  JsonResult<BlocksFile> parsed = FromJsonText<BlocksFile>(text, StrictOptions());
  if (!parsed.IsOk()) return Failure<BlockList>(fileName, parsed.Error.Message);
  if (!parsed.Value.Blocks) return Failure<BlockList>(fileName, "missing the list \"Blocks\"");

  DefinitionLoadResult<BlockList> result;
  std::set<std::string> seen;
  const std::vector<BlockRecord>& records = *parsed.Value.Blocks;
  for (size_t i = 0; i < records.size(); ++i) {
    const BlockRecord& record = records[i];
    std::string entry = fmt::format("Blocks[{}]", i);
    if (!record.Id) return Failure<BlockList>(fileName, entry + ": missing \"Id\"");
    entry += fmt::format(" (Id \"{}\")", *record.Id);
    if (record.Id->empty()) return Failure<BlockList>(fileName, entry + ": \"Id\" is empty");
    if (!seen.insert(*record.Id).second) return Failure<BlockList>(fileName, entry + ": duplicate Id");

    auto block = std::make_shared<BlockSO>();
    block->Id = *record.Id;
    block->Name = record.Name;
    block->Info = record.Info;
    block->IsFullPart = record.IsFullPart;
    block->Removable = record.Removable;
    block->RemovalEffect = record.RemovalEffect;
    block->RemovalSound = record.RemovalSound;
    block->RemovalAnimation = record.RemovalAnimation;
    block->Collectable = record.Collectable;
    block->CollectingEffect = record.CollectingEffect;
    block->CollectingSound = record.CollectingSound;
    block->CollectedEffect = record.CollectedEffect;
    block->CollectedSound = record.CollectedSound;
    block->Moveable = record.Moveable;
    block->MovableEffect = record.MovableEffect;
    block->MovableSound = record.MovableSound;
    block->MovableAnimation = record.MovableAnimation;
    block->AppearOnPiece = record.AppearOnPiece;
    block->IsSpawner = record.IsSpawner;
    block->SpawnerEffect = record.SpawnerEffect;
    block->SpawnerSound = record.SpawnerSound;
    block->SpawnerAnimation = record.SpawnerAnimation;
    if (record.BlockSpriteNormal) {
      const BlockSpriteRecord& sprite = *record.BlockSpriteNormal;
      if (!ParseColor(sprite.Color, block->BlockSpriteNormal.Tint)) {
        return Failure<BlockList>(fileName,
                                  entry + fmt::format(": BlockSpriteNormal.Color \"{}\" is not #RRGGBB", sprite.Color));
      }
      if (!IsIconName(sprite.Icon)) {
        return Failure<BlockList>(fileName, entry + fmt::format(": BlockSpriteNormal.Icon \"{}\" is not an icon name "
                                                                "(lowercase letters and '-')",
                                                                sprite.Icon));
      }
      block->BlockSpriteNormal.Icon = sprite.Icon;
      block->BlockSpriteNormal.IsSet = true;
    }
    result.Value.push_back(std::move(block));
  }
  return result;
}

DefinitionLoadResult<ContentDefinitionLoader::PieceList> ContentDefinitionLoader::ParsePieces(std::string_view text,
                                                                                             std::string_view fileName) {
  JsonResult<PiecesFile> parsed = FromJsonText<PiecesFile>(text, StrictOptions());
  if (!parsed.IsOk()) return Failure<PieceList>(fileName, parsed.Error.Message);
  if (!parsed.Value.Pieces) return Failure<PieceList>(fileName, "missing the list \"Pieces\"");

  DefinitionLoadResult<PieceList> result;
  std::set<int> seen;
  const std::vector<PieceRecord>& records = *parsed.Value.Pieces;
  for (size_t i = 0; i < records.size(); ++i) {
    const PieceRecord& record = records[i];
    std::string entry = fmt::format("Pieces[{}]", i);
    if (!record.PieceID) return Failure<PieceList>(fileName, entry + ": missing \"PieceID\"");
    entry += fmt::format(" (PieceID {})", *record.PieceID);
    if (!seen.insert(*record.PieceID).second) return Failure<PieceList>(fileName, entry + ": duplicate PieceID");
    if (!record.PieceShape) return Failure<PieceList>(fileName, entry + ": missing \"PieceShape\"");
    const std::vector<int>& cells = *record.PieceShape;
    if (cells.size() != ShapeCellCount) {
      return Failure<PieceList>(fileName,
                                entry + fmt::format(": PieceShape has {} cell{}, expected {}", cells.size(),
                                                      cells.size() == 1 ? "" : "s", ShapeCellCount));
    }

    auto piece = std::make_shared<PieceSO>();
    piece->PieceID = *record.PieceID;
    for (int k = 0; k < ShapeCellCount; ++k) {
      if (cells[k] != 0 && cells[k] != 1) {
        return Failure<PieceList>(fileName, entry + fmt::format(": PieceShape[{}] is {}, expected 0 or 1", k, cells[k]));
      }
      piece->PieceShape[k] = cells[k] == 1;
    }
    if (piece->FilledCellCount() == 0) return Failure<PieceList>(fileName, entry + ": PieceShape has no filled cell");

    for (size_t p = 0; p < record.Probabilities.size(); ++p) {
      const ProbabilityRecord& probability = record.Probabilities[p];
      std::string where = entry + fmt::format(": Probabilities[{}]", p);
      if (!probability.PresetName || probability.PresetName->empty()) {
        return Failure<PieceList>(fileName, where + ": missing \"PresetName\"");
      }
      if (!probability.Probability) return Failure<PieceList>(fileName, where + ": missing \"Probability\"");
      double weight = *probability.Probability;
      if (!std::isfinite(weight) || weight > 1e9) {
        return Failure<PieceList>(fileName, where + fmt::format(": Probability {} is out of range", weight));
      }
      if (weight < 0) return Failure<PieceList>(fileName, where + fmt::format(": Probability {} is negative", weight));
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
  if (!text) return Failure<BlockList>(path.string(), error);
  return ParseBlocks(*text, path.string());
}

DefinitionLoadResult<ContentDefinitionLoader::PieceList> ContentDefinitionLoader::LoadPiecesFile(
    const std::filesystem::path& path) {
  std::string error;
  std::optional<std::string> text = ReadFile(path, error);
  if (!text) return Failure<PieceList>(path.string(), error);
  return ParsePieces(*text, path.string());
}

bool ContentDefinitionLoader::LoadBuiltInDefinitions(const std::filesystem::path& contentFolder,
                                                     RemoteAssetManager& registry) {
  bool allLoaded = true;
  DefinitionLoadResult<BlockList> blocks = LoadBlocksFile(contentFolder / BlocksFileName);
  if (blocks.IsOk()) {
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
