/*
 * Turns bytes into padded Base64 text with one OpenSSL call.
 */
#include "runtime/Base64.h"

#include <openssl/evp.h>

std::string Base64::Encode(std::string_view bytes) {
  // The extra byte holds the NUL that EVP_EncodeBlock appends: 4 input bytes need 8 characters
  // plus 1.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return out;
}
