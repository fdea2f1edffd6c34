/*
 * Builds clips from samples, a generator or a file path, and turns sample clips into WAV bytes. A
 * generated clip starts out not ready; the first call to Samples, directly or through
 * LengthSeconds or EncodeWav, runs the generator under a lock and then marks the clip ready. File
 * clips carry only their path here, so their length and WAV output stay empty. Destroying a clip
 * passes its id to Audio.
 */
#include "runtime/AudioClip.h"

#include "runtime/Audio.h"
#include "runtime/Log.h"

namespace {
uint64_t nextClipId = 1;

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  // Lowest byte first, as WAV needs: 44100 is 0xAC44 and is written as 44 AC 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

AudioClip::AudioClip(PassKey, std::string name, int sampleRate)
    : _name(std::move(name)), _id(nextClipId++), _sampleRate(sampleRate) {}

AudioClip::~AudioClip() { Audio::ReleaseClip(_id); }

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate) {
  if (sampleRate <= 0) {
    Log::Warning("AudioClip: invalid sample rate {} for {}, using {}", sampleRate, name, DefaultSampleRate);
    sampleRate = DefaultSampleRate;
  }
  auto clip = std::make_shared<AudioClip>(PassKey{}, std::move(name), sampleRate);
  clip->_samples = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromGenerator(std::string name, Generator generator, int sampleRate) {
  auto clip = FromSamples(std::move(name), {}, sampleRate);
  clip->_generator = std::move(generator);
  // Must happen before the clip is handed out: _ready starts true, and Samples would otherwise
  // return the empty vector without running the generator.
  clip->_ready.store(false, std::memory_order_release);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(std::string name, std::string path) {
  auto clip = std::make_shared<AudioClip>(PassKey{}, std::move(name), 0);
  clip->_path = std::move(path);
  return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
  // The acquire pairs with the release store below, so a thread that sees true also sees the
  // finished samples without taking the lock.
  if (_ready.load(std::memory_order_acquire)) return _samples;
  // Another thread may be making them right now: wait for it rather than make them twice.
  std::lock_guard lock(_generating);
  if (_generator) {
    // Move the generator out first: it runs once even if it asks for this clip again.
    Generator generator = std::move(_generator);
    // A moved-from std::function has an unspecified state; clearing it makes later callers skip
    // this block.
    _generator = nullptr;
    _samples = generator();
    _ready.store(true, std::memory_order_release);
  }
  return _samples;
}

float AudioClip::LengthSeconds() const {
  if (IsFile() || _sampleRate <= 0) return 0.0f;
  return static_cast<float>(Samples().size()) / static_cast<float>(_sampleRate);
}

std::vector<uint8_t> AudioClip::EncodeWav() const {
  if (IsFile()) return {};
  const std::vector<int16_t>& samples = Samples();
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44. Three samples give
  // dataBytes 6, a RIFF size of 42 and a file of 50 bytes.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);                                        // size of the format block
  PutU16(out, 1);                                         // PCM
  PutU16(out, 1);                                         // mono
  PutU32(out, static_cast<uint32_t>(_sampleRate));
  PutU32(out, static_cast<uint32_t>(_sampleRate) * 2);    // bytes per second
  PutU16(out, 2);                                         // bytes per frame
  PutU16(out, 16);                                        // bits per sample
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t sample : samples) PutU16(out, static_cast<uint16_t>(sample));
  return out;
}
