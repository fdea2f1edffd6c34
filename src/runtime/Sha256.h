// Sha256: the SHA-256 digest of bytes or of a file, as 64 lowercase hexadecimal characters,
// through OpenSSL's EVP interface. Used to check downloaded content against its catalogue entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class Sha256 {
 public:
  static std::string OfBytes(std::string_view bytes);
  // The digest of a regular file, or nullopt when it cannot be read.
  static std::optional<std::string> OfFile(const std::filesystem::path& path);
  // 64 lowercase hexadecimal characters.
  static bool IsDigestText(std::string_view text);
};
