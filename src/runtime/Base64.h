// Base64: standard Base64 text of bytes (with padding), through OpenSSL, for HTTP Basic headers.
#pragma once

#include <string>
#include <string_view>

class Base64 {
 public:
  static std::string Encode(std::string_view bytes);
};
