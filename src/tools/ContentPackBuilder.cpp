/*
 * Turns a source folder into a pack by copying files and, for the assets, recording each in an
 * in-memory catalogue. Build adds the blocks, pieces and version files first, then the level
 * groups found by LevelGroupFiles, then copies strings and levels without catalogue entries. The
 * first problem text that is not empty stops the build. The catalogue and its hash are written
 * last, so a build stopped by an earlier problem has not written a new catalogue.
 */
#include "tools/ContentPackBuilder.h"

#include "content/ContentDefinitionLoader.h"
#include "runtime/AtomicFile.h"
#include "runtime/JsonText.h"
#include "runtime/Sha256.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {
std::string CopyFile(const fs::path& from, const fs::path& to) {
  auto read = AtomicFile::Read(from, ContentCatalog::MaxAssetBytes);
  if (!read.IsOk()) return from.string() + ": " + read.Status.Message;
  StorageResult written = AtomicFile::Write(to, read.Value, false);
  if (!written.IsOk()) return to.string() + ": " + written.Message;
  return "";
}

// Checks the name, reads the file and looks for a clash before writing, so an asset refused by
// these steps adds neither a file nor an entry. Size and hash come from the same bytes that were
// handed to the write, not from a second read of the disk.
std::string AddAsset(const fs::path& file, const fs::path& out, std::string key, std::vector<std::string> labels,
                     ContentCatalog& catalog) {
  std::string name = file.filename().string();
  std::string why;
  if (!ContentCatalog::IsAllowedFileName(name, &why)) return file.string() + ": file name not allowed: " + why;
  auto read = AtomicFile::Read(file, ContentCatalog::MaxAssetBytes);
  if (!read.IsOk()) return file.string() + ": " + read.Status.Message;
  // Assets from different source folders all land directly in OUT, so equal file names would
  // overwrite one another.
  for (const auto& entry : catalog.Assets) {
    if (entry.File == name) return file.string() + ": a second asset with the file name " + name;
  }
  StorageResult written = AtomicFile::Write(out / name, read.Value, false);
  if (!written.IsOk()) return (out / name).string() + ": " + written.Message;
  ContentCatalogEntry entry;
  entry.Key = std::move(key);
  entry.Labels = std::move(labels);
  entry.File = name;
  entry.Size = read.Value.size();
  entry.Sha256 = Sha256::OfBytes(read.Value);
  catalog.Assets.push_back(std::move(entry));
  return "";
}
}  // namespace

bool ContentPackBuilder::LooksLikeLevelGroup(const std::string& text) {
  JsonResult<nlohmann::json> parsed = JsonText::Parse(text);
  return parsed.IsOk() && parsed.Value.is_object() && parsed.Value.contains("Levels");
}

// Files that cannot be read or hold no "Levels" key are passed over without a message, and a
// missing folder gives an empty list.
std::vector<fs::path> ContentPackBuilder::LevelGroupFiles(const fs::path& source) {
  std::vector<fs::path> groups;
  std::error_code error;
  fs::path folder = source / "daily";
  if (!fs::is_directory(folder, error)) return groups;
  for (const auto& item : fs::directory_iterator(folder, error)) {
    if (!item.is_regular_file(error) || item.path().extension() != ".json") continue;
    auto read = AtomicFile::Read(item.path(), ContentCatalog::MaxAssetBytes);
    if (read.IsOk() && LooksLikeLevelGroup(read.Value)) groups.push_back(item.path());
  }
  // Directory order is unspecified, so sorting keeps the order of the catalogue, and with it the
  // hash, from depending on it.
  std::sort(groups.begin(), groups.end());
  return groups;
}

std::string ContentPackBuilder::Build(const fs::path& source, const fs::path& out, ContentCatalog* result) {
  std::error_code error;
  if (!fs::is_directory(source, error)) return source.string() + ": not a folder";
  fs::create_directories(out, error);
  if (!fs::is_directory(out, error)) return out.string() + ": cannot make the folder";
  ContentCatalog catalog;
  if (auto problem = AddAsset(source / ContentDefinitionLoader::BlocksFileName, out, "Blocks", {"Preload", "Block"}, catalog);
      !problem.empty()) {
    return problem;
  }
  if (auto problem = AddAsset(source / ContentDefinitionLoader::PiecesFileName, out, "Pieces", {"Preload", "Piece"}, catalog);
      !problem.empty()) {
    return problem;
  }
  if (auto problem = AddAsset(source / VersionFileName, out, std::string(ContentCatalog::RemoteVersionKey), {"Preload"}, catalog);
      !problem.empty()) {
    return problem;
  }
  for (const fs::path& group : LevelGroupFiles(source)) {
    // A file already named after the asset ("LevelGroup-Daily-2026-12.json") keeps its name as the
    // key rather than taking the prefix twice.
    const std::string stem = group.stem().string();
    const std::string prefix = "LevelGroup-Daily-";
    // The stem "2026-12" becomes "LevelGroup-Daily-2026-12"; the prefix counts only at position 0.
    std::string key = stem.rfind(prefix, 0) == 0 ? stem : prefix + stem;
    if (auto problem = AddAsset(group, out, key, {"Preload", "LevelGroup-Daily"}, catalog); !problem.empty()) return problem;
  }
  // The game reads its string tables and the playground's single levels from the pack as well.
  for (const char* folder : {"strings", "levels"}) {
    if (!fs::is_directory(source / folder, error)) continue;
    fs::create_directories(out / folder, error);
    for (const auto& item : fs::directory_iterator(source / folder, error)) {
      if (!item.is_regular_file(error) || item.path().extension() != ".json") continue;
      // A disallowed name is skipped here, whereas AddAsset fails the build for one.
      if (!ContentCatalog::IsAllowedFileName(item.path().filename().string())) continue;
      if (auto problem = CopyFile(item.path(), out / folder / item.path().filename()); !problem.empty()) return problem;
    }
  }
  // Serialised once, so the hash covers exactly the text handed to the write.
  std::string text = catalog.ToJsonText();
  StorageResult written = AtomicFile::Write(out / ContentCatalog::FileName, text, false);
  if (written.IsOk()) written = AtomicFile::Write(out / ContentCatalog::HashFileName, Sha256::OfBytes(text) + "\n", false);
  if (!written.IsOk()) return "cannot write the catalogue: " + written.Message;
  // Filled only on success; after a failure the caller's catalogue is unchanged.
  if (result) *result = std::move(catalog);
  return "";
}
