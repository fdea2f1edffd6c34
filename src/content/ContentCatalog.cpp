/*
 * Reads, checks, searches and writes the list of downloadable assets. Parse works on a temporary
 * and hands it over only after the last entry has passed, so the output is empty after any
 * failure. The lookups are linear scans that return pointers into the entry list, valid only while
 * that list stays unchanged. The file-name rule stands apart from parsing so that code building a
 * path can apply it again.
 */
#include "content/ContentCatalog.h"

#include "runtime/Sha256.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

bool ContentCatalogEntry::HasLabel(std::string_view label) const {
  return std::find(Labels.begin(), Labels.end(), label) != Labels.end();
}

std::vector<const ContentCatalogEntry*> ContentCatalog::WithLabel(std::string_view label) const {
  std::vector<const ContentCatalogEntry*> found;
  for (const auto& entry : Assets) {
    if (entry.HasLabel(label)) found.push_back(&entry);
  }
  return found;
}

const ContentCatalogEntry* ContentCatalog::FindKey(std::string_view key) const {
  for (const auto& entry : Assets) {
    if (entry.Key == key) return &entry;
  }
  return nullptr;
}

bool ContentCatalog::IsAllowedFileName(std::string_view name, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("empty");
  if (name.size() > MaxFileNameLength) return refuse("longer than 128 bytes");
  if (name.find('\0') != std::string_view::npos) return refuse("contains a NUL byte");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return refuse("contains a path separator");
  }
  // Two dots in a row are refused anywhere in the name, so "a..b" fails as well as "..".
  if (name.find("..") != std::string_view::npos) return refuse("contains \"..\"");
  if (name.front() == '.') return refuse("starts with '.'");
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                 c == '_';
    if (!plain) return refuse("has a character other than letters, digits, '.', '-' and '_'");
  }
  return true;
}

std::string ContentCatalog::Parse(std::string_view text, ContentCatalog& out) {
  out = ContentCatalog{};
  if (text.size() > MaxCatalogBytes) return "catalogue larger than 1 MiB";
  JsonReadOptions options;
  options.RejectUnknownKeys = true;
  options.MaxTextBytes = MaxCatalogBytes;
  JsonResult<ContentCatalog> read = FromJsonText<ContentCatalog>(text, options);
  if (!read.IsOk()) return read.Error.Message;
  std::set<std::string> keys;
  std::set<std::string> files;
  for (size_t i = 0; i < read.Value.Assets.size(); ++i) {
    const ContentCatalogEntry& entry = read.Value.Assets[i];
    std::string where = fmt::format("Assets[{}] (Key {})", i, entry.Key);
    std::string why;
    if (entry.Key.empty()) return fmt::format("Assets[{}]: Key is empty", i);
    // insert reports false in its second member when the key was already there, so the later of
    // two equal entries is the one named.
    if (!keys.insert(entry.Key).second) return where + ": duplicate Key";
    if (!IsAllowedFileName(entry.File, &why)) return fmt::format("{}: File '{}' is not allowed: {}", where, entry.File, why);
    if (!files.insert(entry.File).second) return where + ": duplicate File " + entry.File;
    // Assets are stored in the same cache folder as the catalogue and its hash, so an asset with
    // either name would overwrite them.
    if (entry.File == FileName || entry.File == HashFileName) return where + ": File may not be the catalogue itself";
    if (!Sha256::IsDigestText(entry.Sha256)) return where + ": Sha256 is not 64 lowercase hexadecimal characters";
    if (entry.Size > MaxAssetBytes) return where + ": Size larger than 16 MiB";
  }
  // Must stay after the loop: entry refers into read.Value, and an earlier move would expose
  // entries not yet checked.
  out = std::move(read.Value);
  return "";
}

std::string ContentCatalog::ToJsonText() const {
  nlohmann::json json;
  ToJson(json, *this);
  return json.dump(2) + "\n";
}
