#include "content/ContentSettings.h"

#include "runtime/Log.h"
#include "services/ServiceSettings.h"

#include <cmath>
#include <cstdlib>

namespace {
std::string Lowercase(std::string text) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Host part of "scheme://host[:port]/...", lowercased, without brackets.
std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  if (start == std::string::npos) return "";
  start += 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) return "";  // user info is refused elsewhere
  // A bracketed IPv6 host is handled before the port is cut, because its own colons would end the
  // name early: "[::1]:8080" gives "::1", while "Example.com:8080" gives "example.com" below.
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    return close == std::string::npos ? "" : Lowercase(authority.substr(1, close - 1));
  }
  return Lowercase(authority.substr(0, authority.find(':')));
}

void ReadSeconds(const ServiceSettings& settings, const char* key, double& field) {
  auto it = settings.Raw().find(key);
  if (it == settings.Raw().end()) return;
  // The type test comes first because get<double> throws on a text value. A rejected value leaves
  // the field at its default.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0 || it->get<double>() > 3600) {
    Log::Error("Settings: {} must be a number of seconds above 0 and up to 3600", key);
    return;
  }
  field = it->get<double>();
}
}  // namespace

std::filesystem::path ContentSettings::DefaultCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Only an absolute path counts, so an unset, empty or relative variable falls through to HOME.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "tessera" / "content";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::filesystem::path(home) / ".cache" / "tessera" / "content";
  return {};
}

std::string ContentSettings::FileUrl(const std::filesystem::path& folder) {
  return "file://" + std::filesystem::absolute(folder).lexically_normal().generic_string();
}

std::string ContentSettings::CheckBaseUrl(const std::string& url) {
  // Without "://" this yields an empty scheme, which the test for https and http below refuses.
  std::string lower = Lowercase(url.substr(0, url.find("://") == std::string::npos ? 0 : url.find("://") + 3));
  if (lower == "file://") return "";
  if (lower != "https://" && lower != "http://") return "the content address must be https:// (or file://)";
  std::string host = HostOf(url);
  if (host.empty()) return "the content address has no host (or carries user info)";
  if (lower == "http://" && host != "127.0.0.1" && host != "localhost" && host != "::1") {
    return "plain http:// is accepted only for a loopback host; use https://";
  }
  return "";
}

ContentSettings ContentSettings::FromCurrent(const std::string& defaultBaseUrl) {
  const ServiceSettings& settings = ServiceSettings::Current();
  ContentSettings result;
  result.BaseUrl = defaultBaseUrl;
  std::string url = settings.GetString("content_base_url");
  if (!url.empty()) {
    if (std::string problem = CheckBaseUrl(url); problem.empty()) {
      result.BaseUrl = url;
    } else {
      Log::Error("Settings: content_base_url: {}; the installed content is used", problem);
    }
  }
  while (!result.BaseUrl.empty() && result.BaseUrl.back() == '/') result.BaseUrl.pop_back();
  result.Token = settings.GetString("content_token");
  if (result.Token.empty()) {
    // getenv needs a null-terminated name, which a string_view does not promise, hence the
    // std::string copy.
    const char* fromEnvironment = std::getenv(std::string(TokenEnvironmentVariable).c_str());
    if (fromEnvironment) result.Token = fromEnvironment;
  }
  std::string cache = settings.GetString("content_cache_dir");
  result.CacheFolder = cache.empty() ? DefaultCacheFolder() : std::filesystem::path(cache);
  ReadSeconds(settings, "content_timeout_seconds", result.TimeoutSeconds);
  ReadSeconds(settings, "content_connect_timeout_seconds", result.ConnectTimeoutSeconds);
  ReadSeconds(settings, "content_low_speed_seconds", result.LowSpeedSeconds);
  result.StorePageUrl = settings.GetString("store_page_url");
  return result;
}
