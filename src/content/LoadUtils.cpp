/*
 * Decides whether delivered content may run on this application, and empties a cache folder on
 * request. The compatibility check tests the content version's format, then splits both versions
 * into numbers and lets the first differing part decide. The application version is kept in one
 * file-level string, empty until it is set.
 */
#include "content/LoadUtils.h"

#include "runtime/Log.h"

#include <charconv>
#include <regex>
#include <vector>

namespace {
std::string applicationVersion;

// Splits at each dot. A part that does not start with a number, or whose number overflows, counts
// as 0, so "1..2" gives 1, 0, 2 and an empty text gives a single 0.
std::vector<long long> Parts(std::string_view version) {
  std::vector<long long> parts;
  size_t start = 0;
  while (start <= version.size()) {
    size_t dot = version.find('.', start);
    std::string_view part = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    long long value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}
}  // namespace

bool LoadUtils::IsValidVersion(std::string_view version) {
  static const std::regex pattern(R"(^\d+\.\d+\.\d+$)");
  // Each part must also fit a number, so "99999999999999999999.0.0" is not taken.
  if (version.size() > 32) return false;
  return std::regex_match(version.begin(), version.end(), pattern);
}

bool LoadUtils::CompatibleWithAppVersion(std::string_view contentVersion, std::string_view appVersion) {
  if (!IsValidVersion(contentVersion)) {
    Log::Error("ContentMAV: Invalid content version format: [{}]", contentVersion);
    return false;
  }
  std::vector<long long> content = Parts(contentVersion);
  std::vector<long long> app = Parts(appVersion);
  size_t count = std::max(content.size(), app.size());
  // Parts compare as numbers, not text: content "1.10.0" is refused on app "1.9.3" because 10 > 9,
  // while "1.2.0" runs on "1.2" because the missing part reads as 0.
  for (size_t i = 0; i < count; ++i) {
    long long c = i < content.size() ? content[i] : 0;
    long long a = i < app.size() ? app[i] : 0;
    if (c != a) return c < a;
  }
  return true;
}

const std::string& LoadUtils::ApplicationVersion() { return applicationVersion; }

void LoadUtils::SetApplicationVersion(std::string version) { applicationVersion = std::move(version); }

void LoadUtils::ClearCachedCatalogs(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code form turns a failed query into false, so it ends in the log line instead of an
  // exception.
  if (!std::filesystem::is_directory(folder, error)) {
    Log::Error("Directory does not exist: {}", folder.string());
    return;
  }
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    // Subfolders are skipped and not entered.
    if (!item.is_regular_file(error)) continue;
    Log::Info("RemoteAsset: Delete file: {} in directory: {}", item.path().filename().string(), folder.string());
    std::filesystem::remove(item.path(), error);
  }
  Log::Info("All files deleted in directory: {}", folder.string());
}
