// LoadUtils: version checks of delivered content against the application, and the development
// helper that empties the cached catalogue folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class LoadUtils {
 public:
  // The whole text is three dot-separated numbers ("1.2.0").
  static bool IsValidVersion(std::string_view version);
  // Content needing `contentVersion` runs on `appVersion` when it is not newer, compared part by
  // part as numbers (a missing part counts 0). An invalid content version logs
  // "ContentMAV: Invalid content version format: [...]" and answers false.
  static bool CompatibleWithAppVersion(std::string_view contentVersion, std::string_view appVersion);
  // The application's own version (set once at start).
  static const std::string& ApplicationVersion();
  static void SetApplicationVersion(std::string version);
  // Deletes every file directly in the catalogue cache folder, logging each one.
  static void ClearCachedCatalogs(const std::filesystem::path& folder);
};
