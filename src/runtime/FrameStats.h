// FrameStats: frame times of a run, for measuring the frame loop — how long each frame's work
// took (update and drawing, without the wait for the next frame) and the time from one frame's
// start to the next. Kept as histograms of 0.05 ms steps up to 250 ms, so a run of any length
// uses the same memory. The part of the work spent handing the frame to the display (the present,
// where a software rasteriser does its filling) is kept apart too, so a slow frame tells whether the
// game or the renderer took the time. Summary() answers, in milliseconds, the median, 99th
// percentile and maximum of each, and counts the late frames (work longer than one period of the
// target rate).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

class FrameStats {
 public:
  static constexpr double BucketMilliseconds = 0.05;
  static constexpr int BucketCount = 5000;  // the last one holds everything longer

  explicit FrameStats(double targetHz);
  // `presentSeconds` is the part of `workSeconds` spent presenting (0 for a frame not drawn).
  void Add(double workSeconds, double intervalSeconds, double presentSeconds = 0);
  uint64_t Frames() const { return _frames; }
  // The smallest time (ms, to the bucket's upper edge) that `fraction` of the work times do not pass.
  double WorkPercentile(double fraction) const { return Percentile(_work, fraction); }
  double IntervalPercentile(double fraction) const { return Percentile(_intervals, fraction); }
  double PresentPercentile(double fraction) const { return Percentile(_present, fraction); }
  // The work without the present: update, collection and the renderer's draw calls.
  double GamePercentile(double fraction) const { return Percentile(_game, fraction); }
  nlohmann::json Summary() const;

 private:
  struct Histogram {
    std::vector<uint64_t> Counts = std::vector<uint64_t>(BucketCount, 0);
    uint64_t Total = 0;
    double MaxMilliseconds = 0;
  };
  static void Put(Histogram& histogram, double seconds);
  static double Percentile(const Histogram& histogram, double fraction);

  double _targetHz;
  uint64_t _frames = 0;
  uint64_t _late = 0;
  Histogram _work;
  Histogram _intervals;
  Histogram _present;
  Histogram _game;
};
