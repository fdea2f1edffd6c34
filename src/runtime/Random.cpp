#include "runtime/Random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {
uint64_t Entropy() {
  std::random_device device;
  const uint64_t high = device();
  const uint64_t low = device();
  // Mix in the clock too: random_device may be deterministic on some platforms.
  const auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return ((high << 32) | low) ^ ticks;
}

std::mt19937_64& Shared() {
  static std::mt19937_64 source(Entropy());
  return source;
}

// The source draws come from: the shared one, or the innermost ScopedSeed's.
std::mt19937_64* active = nullptr;

std::mt19937_64& Source() { return active != nullptr ? *active : Shared(); }

// Uniform in [0, range) without modulo bias.
uint64_t Below(uint64_t range) {
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t bits;
  do {
    bits = Source()();
  } while (bits >= limit);
  return bits % range;
}
}  // namespace

void Random::Seed(uint64_t seed) { Shared().seed(seed); }

void Random::Reseed() { Shared().seed(Entropy()); }

Random::ScopedSeed::ScopedSeed(uint64_t seed) : _source(seed), _previous(active) { active = &_source; }

Random::ScopedSeed::~ScopedSeed() { active = _previous; }

uint64_t Random::NextBits() { return Source()(); }

double Random::Value() {
  // 53 bits over 2^53 - 1 reaches both 0 and 1.
  constexpr double scale = 1.0 / 9007199254740991.0;
  return static_cast<double>(NextBits() >> 11) * scale;
}

float Random::Range(float min, float max) {
  const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * Value();
  const float result = static_cast<float>(value);
  return std::clamp(result, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  if (min < max) {
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Below(span)));
  }
  // Reversed bounds: (max, min], as the engine convention has it.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(min - static_cast<int64_t>(Below(span)));
}
