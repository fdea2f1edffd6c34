/*
 * Counts frame times in fixed histograms and reads percentiles back from the counts. Add splits
 * the work into present and game time and passes each to Put, which files it in a bucket. Summary
 * asks Percentile about all four histograms.
 */
#include "runtime/FrameStats.h"

#include <algorithm>
#include <cmath>

FrameStats::FrameStats(double targetHz) : _targetHz(std::isfinite(targetHz) && targetHz > 0 ? targetHz : 60) {}

void FrameStats::Put(Histogram& histogram, double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const double milliseconds = seconds * 1000;
  // Capped before the cast, as a huge double would not fit an int. 16.72 ms goes to bucket 334.
  const int bucket = static_cast<int>(std::min<double>(milliseconds / BucketMilliseconds, BucketCount - 1));
  ++histogram.Counts[static_cast<size_t>(bucket)];
  ++histogram.Total;
  histogram.MaxMilliseconds = std::max(histogram.MaxMilliseconds, milliseconds);
}

void FrameStats::Add(double workSeconds, double intervalSeconds, double presentSeconds) {
  ++_frames;
  if (workSeconds * _targetHz > 1) ++_late;
  Put(_work, workSeconds);
  if (!std::isfinite(presentSeconds) || presentSeconds < 0) presentSeconds = 0;
  // Present time can't exceed the work, so the game time below never goes negative.
  presentSeconds = std::min(presentSeconds, std::isfinite(workSeconds) ? std::max(workSeconds, 0.0) : 0.0);
  Put(_present, presentSeconds);
  Put(_game, workSeconds - presentSeconds);
  // The first frame has no previous one.
  if (intervalSeconds > 0) Put(_intervals, intervalSeconds);
}

double FrameStats::Percentile(const Histogram& histogram, double fraction) {
  if (histogram.Total == 0) return 0;
  const double wanted = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(histogram.Total);
  uint64_t seen = 0;
  for (int bucket = 0; bucket < BucketCount; ++bucket) {
    seen += histogram.Counts[static_cast<size_t>(bucket)];
    // The check on seen stops fraction 0 from choosing an empty bucket.
    if (static_cast<double>(seen) >= wanted && seen > 0) {
      // A single 16.72 ms sample has the upper edge 16.75, and the maximum brings the answer back
      // to 16.72.
      return std::min((bucket + 1) * BucketMilliseconds, histogram.MaxMilliseconds);
    }
  }
  return histogram.MaxMilliseconds;
}

nlohmann::json FrameStats::Summary() const {
  auto describe = [](const Histogram& histogram) {
    return nlohmann::json{{"p50_ms", Percentile(histogram, 0.5)},
                          {"p99_ms", Percentile(histogram, 0.99)},
                          {"max_ms", histogram.MaxMilliseconds}};
  };
  return {{"frames", _frames}, {"target_hz", _targetHz}, {"late_frames", _late},
          {"work", describe(_work)}, {"interval", describe(_intervals)}, {"present", describe(_present)},
          {"game", describe(_game)}};
}
