#include "common/RandomUtil.h"

#include "runtime/Log.h"
#include "runtime/Random.h"

#include <cmath>

namespace {
// Negative or non-finite weights would shift probability onto other entries (or pick an entry
// with no weight at all), so they count as 0.
double Usable(float weight) { return std::isfinite(weight) && weight > 0 ? static_cast<double>(weight) : 0.0; }
}  // namespace

int RandomUtil::SpecifyProbabilityRandom(const std::vector<float>& weights) {
  if (weights.empty()) return 0;
  double total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (Usable(weights[i]) == 0 && weights[i] != 0) {
      Log::Warning("RandomUtil: weight {} at index {} is not a usable weight and counts as 0", weights[i], i);
    }
    total += Usable(weights[i]);
  }
  double r = total * Random::Value();
  for (size_t i = 0; i < weights.size(); ++i) {
    const double weight = Usable(weights[i]);
    if (r < weight) return static_cast<int>(i);
    r -= weight;
  }
  return 0;
}

int RandomUtil::SpecifyProbabilityWalk(const std::vector<float>& weights) {
  if (weights.empty()) return 0;
  auto finite = [](float weight) { return std::isfinite(weight) ? static_cast<double>(weight) : 0.0; };
  double total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!std::isfinite(weights[i])) {
      Log::Warning("RandomUtil: weight {} at index {} is not a number and counts as 0", weights[i], i);
    }
    total += finite(weights[i]);
  }
  // A total at or below 0 leaves nothing to walk: the fallback index.
  if (total <= 0) return 0;
  double r = total * Random::Value();
  for (size_t i = 0; i < weights.size(); ++i) {
    const double weight = finite(weights[i]);
    if (r < weight) return static_cast<int>(i);
    r -= weight;
  }
  return 0;
}

float RandomUtil::Range(float min, float max) { return Random::Range(min, max); }

int RandomUtil::Range(int min, int max) { return Random::Range(min, max); }
