/*
 * Screens an address by length, scheme, host and characters, then hands it to one shared,
 * replaceable backend. The first failure becomes the answer, and an empty string means success
 * throughout.
 */
#include "runtime/UrlOpener.h"

#include "runtime/Log.h"

#include <utility>

std::string UrlOpener::Check(std::string_view url) {
  if (url.empty()) return "no address is set";
  if (url.size() > MaxLength) return "the address is too long";
  std::string_view rest;
  if (url.substr(0, 8) == "https://") {
    rest = url.substr(8);
  } else if (url.substr(0, 7) == "http://") {
    rest = url.substr(7);
  } else {
    return "only http:// and https:// addresses are opened";
  }
  if (rest.empty() || rest.front() == '/') return "the address has no host";
  for (char c : url) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return "the address holds a space, a control or a non-ASCII character";
  }
  return "";
}

std::string UrlOpener::Open(const std::string& url) {
  std::string error = Check(url);
  if (error.empty() && !_backend) error = "no system browser is available";
  // Reached only when the check passed and a backend is set; calling an empty std::function would
  // throw.
  if (error.empty()) error = _backend(url);
  if (!error.empty()) Log::Warning("Cannot open the address '{}': {}", url.substr(0, 200), error);
  return error;
}

void UrlOpener::SetBackend(Backend backend) { _backend = std::move(backend); }

bool UrlOpener::HasBackend() { return static_cast<bool>(_backend); }

void UrlOpener::Reset() { _backend = nullptr; }
