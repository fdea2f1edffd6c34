/*
 * Computes SHA-256 digests through an OpenSSL context that its smart pointer frees on every return
 * path. Bytes in memory go in with one update and files in blocks, and both end in Finish, which
 * turns the raw digest into text. Failure shows as an empty string from OfBytes and as nullopt
 * from OfFile.
 */
#include "runtime/Sha256.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace {
using ContextPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string ToHex(const unsigned char* digest, unsigned int length) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half of the byte first, then the low half: 0xA7 gives "a" and then "7".
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 0xF];
  }
  return text;
}

std::string Finish(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest, &length) != 1) return "";
  return ToHex(digest, length);
}
}  // namespace

std::string Sha256::OfBytes(std::string_view bytes) {
  ContextPtr context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return "";
  if (EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return "";
  return Finish(context.get());
}

std::optional<std::string> Sha256::OfFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  ContextPtr context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  char buffer[64 * 1024];
  while (in) {
    in.read(buffer, sizeof(buffer));
    // The last read usually comes up short and sets the fail bit, yet its bytes still count: a
    // 100000-byte file gives 65536, then 34464, and then the loop ends.
    std::streamsize count = in.gcount();
    if (count > 0 && EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(count)) != 1) return std::nullopt;
  }
  // Reaching the end of the file also stops the loop, so only bad() tells a real read error from a
  // normal finish.
  if (in.bad()) return std::nullopt;
  std::string digest = Finish(context.get());
  if (digest.empty()) return std::nullopt;
  return digest;
}

bool Sha256::IsDigestText(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
