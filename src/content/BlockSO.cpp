#include "content/BlockSO.h"

#include <fmt/format.h>

#include <cstdint>
#include <random>

BlockSO::BlockSO() : Id(NewGuid()) {}

std::string BlockSO::NewGuid() {
  // Version 4 GUID from a per-thread generator; ids only need to be unique, not secret.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  uint64_t high = engine();
  uint64_t low = engine();
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // RFC 4122 variant
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", static_cast<uint32_t>(high >> 32),
                     static_cast<uint32_t>((high >> 16) & 0xFFFF), static_cast<uint32_t>(high & 0xFFFF),
                     static_cast<uint32_t>(low >> 48), low & 0xFFFFFFFFFFFFull);
}
