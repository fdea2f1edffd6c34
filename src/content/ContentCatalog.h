// ContentCatalog: the list of content assets the game can fetch ("catalog.json"): per asset its
// key, labels ("Preload", "Block", "Piece", "LevelGroup-Daily"), file name relative to the
// catalogue, size in bytes and SHA-256. A small companion file ("catalog.hash") holds the
// SHA-256 of catalog.json, so an update check reads a few bytes. Parsing is strict: an unknown
// key, a duplicate key or file, a bad digest or size, or a file name outside the allow-list
// (IsAllowedFileName) rejects the whole catalogue with an error naming the entry. Nothing throws.
#pragma once

#include "runtime/JsonRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ContentCatalogEntry {
  std::string Key;
  std::vector<std::string> Labels;
  std::string File;
  uint64_t Size = 0;
  std::string Sha256;

  bool HasLabel(std::string_view label) const;
};
JSON_RECORD(ContentCatalogEntry, Key, Labels, File, Size, Sha256)

struct ContentCatalog {
  static constexpr std::string_view FileName = "catalog.json";
  static constexpr std::string_view HashFileName = "catalog.hash";
  static constexpr std::string_view PreloadLabel = "Preload";
  static constexpr std::string_view BlockLabel = "Block";
  static constexpr std::string_view PieceLabel = "Piece";
  static constexpr std::string_view LevelGroupLabel = "LevelGroup-Daily";
  static constexpr std::string_view RemoteVersionKey = "RemoteVersion";
  // Longest file name an entry may carry, and the largest catalogue and asset accepted.
  static constexpr size_t MaxFileNameLength = 128;
  static constexpr size_t MaxCatalogBytes = 1024 * 1024;
  static constexpr uint64_t MaxAssetBytes = 16u * 1024u * 1024u;

  std::vector<ContentCatalogEntry> Assets;

  // Entries carrying the label, in catalogue order.
  std::vector<const ContentCatalogEntry*> WithLabel(std::string_view label) const;
  // The entry of that key, or nullptr.
  const ContentCatalogEntry* FindKey(std::string_view key) const;

  // "" on success, else what is wrong ("Assets[2] (Key x): File '../a' is not allowed: ...").
  static std::string Parse(std::string_view text, ContentCatalog& out);
  std::string ToJsonText() const;

  // A plain file name: letters, digits, '.', '-', '_' only; not starting with '.'; no "..";
  // 1 to MaxFileNameLength bytes. Anything else ("a/b", "..", "/etc/x", "a\\b", NUL) is refused
  // with the reason in `why`.
  static bool IsAllowedFileName(std::string_view name, std::string* why = nullptr);
};
JSON_RECORD(ContentCatalog, Assets)
