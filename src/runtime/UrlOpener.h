// UrlOpener: opens a web address in the system browser. The address must be an http:// or
// https:// URL of printable ASCII without spaces (at most 2048 bytes); anything else is refused
// before it reaches the platform, and nothing ever goes through a shell. The platform layer
// installs the backend that really opens it (SDL in the game); with none installed, opening
// fails with a message, which is what headless runs and tests see. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class UrlOpener {
 public:
  // Opens a checked address; answers "" on success or the error message.
  using Backend = std::function<std::string(const std::string& url)>;

  static constexpr size_t MaxLength = 2048;

  // "" when `url` may be opened, else why not.
  static std::string Check(std::string_view url);
  // Checks and opens; answers "" on success, else the error (also logged with the address).
  static std::string Open(const std::string& url);
  static void SetBackend(Backend backend);
  static bool HasBackend();
  // Forgets the backend (between tests).
  static void Reset();

 private:
  static inline Backend _backend;
};
