// ContentSettings: where the game's content comes from and how requests to it behave, read from
// the settings file (keys "content_base_url", "content_token", "content_cache_dir",
// "content_timeout_seconds", "content_connect_timeout_seconds", "content_low_speed_seconds",
// "store_page_url") with the environment variable TESSERA_CONTENT_TOKEN as the other source of
// the token. The token never comes from the command line and is never logged.
// Addresses: file:// (the installed content pack, the default), https://, and http:// only for a
// loopback host (local serving and tests).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct ContentSettings {
  static constexpr std::string_view TokenEnvironmentVariable = "TESSERA_CONTENT_TOKEN";

  std::string BaseUrl;  // ends without '/'
  std::string Token;
  std::filesystem::path CacheFolder;
  double TimeoutSeconds = 5;
  double ConnectTimeoutSeconds = 5;
  // A transfer that moves less than one byte a second for this long has stalled.
  double LowSpeedSeconds = 5;
  std::string StorePageUrl;

  // From ServiceSettings::Current() and the environment; `defaultBaseUrl` (the installed pack)
  // applies when no address is set. Problems are logged and leave the default.
  static ContentSettings FromCurrent(const std::string& defaultBaseUrl);
  // The XDG cache folder of the game's content: $XDG_CACHE_HOME/tessera/content, else
  // ~/.cache/tessera/content ("" when neither is known).
  static std::filesystem::path DefaultCacheFolder();
  // "" when the address may be used as a content base, else why not.
  static std::string CheckBaseUrl(const std::string& url);
  // A file:// address for a local folder.
  static std::string FileUrl(const std::filesystem::path& folder);
};
