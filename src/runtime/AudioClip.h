// AudioClip: one sound as data — mono 16-bit samples at a given rate, made now, made on first use
// by a generator (synthesised clips, so start-up stays fast), or a file the audio backend decodes.
// Clips are shared (std::shared_ptr); sources and sound tables hold them. The backend may cache a
// decoded copy per clip and is told when the clip goes away. Main thread only, except that the
// samples of a generated clip may be made on a worker thread (Samples() is safe to call from
// any thread and makes them once); never throws.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioClip {
 public:
  using Generator = std::function<std::vector<int16_t>()>;
  static constexpr int DefaultSampleRate = 44100;

  // A clip from ready samples. A sample rate of 0 or less is replaced by the default (logged).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                int sampleRate = DefaultSampleRate);
  // A clip whose samples are made by `generator` the first time they are needed.
  static std::shared_ptr<AudioClip> FromGenerator(std::string name, Generator generator,
                                                  int sampleRate = DefaultSampleRate);
  // A clip read from a sound file by the backend (WAV, OGG, ... as the backend supports).
  // Without a backend it is silent and its length is unknown (0).
  static std::shared_ptr<AudioClip> FromFile(std::string name, std::string path);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return _name; }
  // Unique for the run; backends key their caches by it.
  uint64_t Id() const { return _id; }
  bool IsFile() const { return !_path.empty(); }
  const std::string& FilePath() const { return _path; }
  int SampleRate() const { return _sampleRate; }
  // The samples, generated on the first call (empty for file clips).
  const std::vector<int16_t>& Samples() const;
  // Whether the samples exist yet (a generated clip that was never asked for answers false).
  bool IsReady() const { return _ready.load(std::memory_order_acquire); }
  // Length in seconds (generates the samples if needed; 0 for file clips).
  float LengthSeconds() const;

  // The samples as a complete mono 16-bit PCM WAV file (empty for file clips).
  std::vector<uint8_t> EncodeWav() const;

 private:
  struct PassKey {};

 public:
  AudioClip(PassKey, std::string name, int sampleRate);

 private:
  std::string _name;
  uint64_t _id = 0;
  int _sampleRate = DefaultSampleRate;
  std::string _path;
  mutable std::vector<int16_t> _samples;
  mutable Generator _generator;
  // Guards the one run of the generator; _ready says the samples are final.
  mutable std::recursive_mutex _generating;
  mutable std::atomic<bool> _ready{true};
};
