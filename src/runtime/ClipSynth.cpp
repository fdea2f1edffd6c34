#include "runtime/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double TwoPi = 2.0 * std::numbers::pi;
constexpr int MaxHarmonics = 24;

std::vector<ClipSynth::Partial> ShapePartials(ClipSynth::Wave shape) {
  std::vector<ClipSynth::Partial> partials;
  switch (shape) {
    case ClipSynth::Wave::Sine:
      partials.push_back({1, 1});
      break;
    case ClipSynth::Wave::Triangle:
      for (int k = 1; k <= MaxHarmonics; k += 2) {
        const float sign = ((k / 2) % 2 == 0) ? 1.0f : -1.0f;
        partials.push_back({static_cast<float>(k), sign / static_cast<float>(k * k)});
      }
      break;
    case ClipSynth::Wave::Square:
      for (int k = 1; k <= MaxHarmonics; k += 2) partials.push_back({static_cast<float>(k), 1.0f / k});
      break;
    case ClipSynth::Wave::Saw:
      for (int k = 1; k <= MaxHarmonics; ++k) partials.push_back({static_cast<float>(k), 1.0f / k});
      break;
  }
  return partials;
}

// Small fast generator for noise; the same seed gives the same burst.
struct XorShift {
  uint32_t State;
  float Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return static_cast<float>(State) / 2147483648.0f - 1.0f;
  }
};

float GlideHz(float from, float to, float glideTime, float t, float duration) {
  if (to <= 0 || from <= 0) return from;
  const float span = glideTime > 0 ? glideTime : duration;
  const float u = span > 0 ? std::clamp(t / span, 0.0f, 1.0f) : 1.0f;
  return from * std::pow(to / from, u);  // even steps in pitch, as the ear hears them
}
}  // namespace

ClipSynth::ClipSynth(int sampleRate) : _sampleRate(sampleRate > 0 ? sampleRate : 44100) {}

ClipSynth& ClipSynth::Add(const Tone& tone) {
  if (tone.Duration > 0 && tone.FromHz > 0) _tones.push_back(tone);
  return *this;
}

ClipSynth& ClipSynth::Add(const Noise& noise) {
  if (noise.Duration > 0) _noises.push_back(noise);
  return *this;
}

ClipSynth& ClipSynth::Chord(float start, std::initializer_list<float> hz, const Tone& prototype) {
  for (float frequency : hz) {
    Tone tone = prototype;
    tone.Start = start;
    if (tone.ToHz > 0) tone.ToHz *= frequency / tone.FromHz;  // every voice glides by the same interval
    tone.FromHz = frequency;
    Add(tone);
  }
  return *this;
}

ClipSynth& ClipSynth::Arpeggio(float start, float step, std::initializer_list<float> hz, const Tone& prototype) {
  float at = start;
  for (float frequency : hz) {
    Chord(at, {frequency}, prototype);
    at += step;
  }
  return *this;
}

ClipSynth& ClipSynth::Echo(float delay, float feedback) {
  _echoDelay = std::max(0.0f, delay);
  _echoFeedback = std::clamp(feedback, 0.0f, 0.9f);
  return *this;
}

ClipSynth& ClipSynth::Peak(float peak) {
  _peak = std::clamp(peak, 0.05f, 0.98f);
  return *this;
}

ClipSynth& ClipSynth::EdgeFade(float seconds) {
  _edgeFade = std::max(0.001f, seconds);
  return *this;
}

float ClipSynth::EchoTail() const {
  if (_echoDelay <= 0 || _echoFeedback <= 0) return 0;
  // Repeats until they fall below 1 % (at most eight).
  const float repeats = std::min(8.0f, std::ceil(std::log(0.01f) / std::log(_echoFeedback)));
  return _echoDelay * repeats;
}

float ClipSynth::LengthSeconds() const {
  float end = 0;
  for (const Tone& tone : _tones) end = std::max(end, tone.Start + tone.Duration);
  for (const Noise& noise : _noises) end = std::max(end, noise.Start + noise.Duration);
  if (end <= 0) return 0;
  return end + EchoTail();
}

float ClipSynth::NoteHz(int midiNote) {
  return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

float ClipSynth::EnvelopeAt(const Envelope& envelope, float t, float duration) {
  if (t < 0 || t > duration) return 0;
  float level;
  if (envelope.Attack > 0 && t < envelope.Attack) {
    level = std::sin(static_cast<float>(std::numbers::pi) * 0.5f * t / envelope.Attack);
  } else {
    const float held = t - std::max(0.0f, envelope.Attack);
    const float sustain = std::clamp(envelope.Sustain, 0.0f, 1.0f);
    level = envelope.Decay > 0 ? sustain + (1 - sustain) * std::exp(-held / envelope.Decay) : 1.0f;
  }
  const float release = std::min(envelope.Release, duration);
  if (release > 0 && t > duration - release) {
    const float u = (t - (duration - release)) / release;
    level *= 0.5f * (1 + std::cos(static_cast<float>(std::numbers::pi) * u));
  }
  return level;
}

void ClipSynth::RenderTone(const Tone& tone, std::vector<float>& out) const {
  const double rate = _sampleRate;
  const float topHz = std::max(tone.FromHz, tone.ToHz) * (1 + std::abs(tone.VibratoDepth));
  std::vector<Partial> partials = ShapePartials(tone.Shape);
  partials.insert(partials.end(), tone.Partials.begin(), tone.Partials.end());
  // Partials above the Nyquist limit would fold back as harsh tones.
  std::erase_if(partials, [&](const Partial& p) { return p.Ratio <= 0 || p.Ratio * topHz >= 0.45 * rate; });
  if (partials.empty()) return;

  const size_t first = static_cast<size_t>(std::lround(tone.Start * rate));
  const size_t count = static_cast<size_t>(std::lround(tone.Duration * rate));
  double phase = 0;  // in cycles of the fundamental
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i / rate);
    float hz = GlideHz(tone.FromHz, tone.ToHz, tone.GlideTime, t, tone.Duration);
    if (tone.VibratoHz > 0) hz *= 1 + tone.VibratoDepth * static_cast<float>(std::sin(TwoPi * tone.VibratoHz * t));
    double sum = 0;
    for (const Partial& p : partials) {
      double gain = p.Gain;
      if (tone.PartialDamping > 0 && p.Ratio > 1) gain *= std::exp(-t * tone.PartialDamping * (p.Ratio - 1));
      sum += gain * std::sin(TwoPi * p.Ratio * phase);
    }
    out[first + i] += static_cast<float>(sum) * tone.Gain * EnvelopeAt(tone.Env, t, tone.Duration);
    phase += hz / rate;
    if (phase > 1e6) phase -= std::floor(phase);
  }
}

void ClipSynth::RenderNoise(const Noise& noise, std::vector<float>& out) const {
  const double rate = _sampleRate;
  const size_t first = static_cast<size_t>(std::lround(noise.Start * rate));
  const size_t count = static_cast<size_t>(std::lround(noise.Duration * rate));
  XorShift random{noise.Seed == 0 ? 1u : noise.Seed};
  // A state-variable filter; its cutoff glides like a tone's pitch.
  float low = 0, band = 0;
  const float damping = 1.0f / std::max(0.5f, noise.Resonance);
  const float maxHz = static_cast<float>(rate) / 6.0f;  // where this filter form stays stable
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i / rate);
    const float white = random.Next();
    float sample = white;
    if (noise.Kind != Filter::None) {
      const float hz = std::clamp(GlideHz(noise.FromHz, noise.ToHz, 0, t, noise.Duration), 20.0f, maxHz);
      const float f = 2.0f * std::sin(static_cast<float>(std::numbers::pi) * hz / static_cast<float>(rate));
      low += f * band;
      const float high = white - low - damping * band;
      band += f * high;
      sample = noise.Kind == Filter::LowPass ? low : noise.Kind == Filter::BandPass ? band : high;
    }
    out[first + i] += sample * noise.Gain * EnvelopeAt(noise.Env, t, noise.Duration);
  }
}

std::vector<float> ClipSynth::RenderFloat() const {
  const float length = LengthSeconds();
  if (length <= 0) return {};
  std::vector<float> out(static_cast<size_t>(std::ceil(length * _sampleRate)), 0.0f);
  for (const Tone& tone : _tones) RenderTone(tone, out);
  for (const Noise& noise : _noises) RenderNoise(noise, out);

  const size_t delay = static_cast<size_t>(std::lround(_echoDelay * _sampleRate));
  if (delay > 0 && _echoFeedback > 0) {
    for (size_t i = delay; i < out.size(); ++i) out[i] += _echoFeedback * out[i - delay];
  }

  const size_t fade = std::min(out.size() / 2, static_cast<size_t>(std::ceil(_edgeFade * _sampleRate)));
  for (size_t i = 0; i < fade; ++i) {
    const float gain = 0.5f * (1 - std::cos(static_cast<float>(std::numbers::pi) * i / fade));
    out[i] *= gain;
    out[out.size() - 1 - i] *= gain;
  }

  float peak = 0;
  for (float sample : out) peak = std::max(peak, std::abs(sample));
  if (peak > 1e-9f) {
    const float scale = _peak / peak;
    for (float& sample : out) sample *= scale;
  }
  return out;
}

std::vector<int16_t> ClipSynth::Render() const {
  const std::vector<float> mixed = RenderFloat();
  std::vector<int16_t> samples(mixed.size());
  for (size_t i = 0; i < mixed.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mixed[i], -1.0f, 1.0f) * 32767.0f));
  }
  return samples;
}
