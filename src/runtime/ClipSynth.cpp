/*
 * Turns queued tones and noise bursts into samples by additive synthesis and a swept filter. The
 * chainable setters only store parts and settings; the work happens in RenderFloat, which sizes
 * one buffer from LengthSeconds, lets RenderTone and RenderNoise add every part into it, then
 * applies echo, edge fades and peak scaling in that order. Render calls RenderFloat and converts
 * the result to 16 bits. Rendering is const and starts its phases, filter state and noise
 * generator afresh, so repeated calls give the same clip.
 */
#include "runtime/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double TwoPi = 2.0 * std::numbers::pi;
// The highest harmonic number, not a count: triangle and square take the nine odd ones from 1 to
// 17, saw takes all 17.
constexpr int MaxHarmonics = 17;

std::vector<ClipSynth::Partial> ShapePartials(ClipSynth::Wave shape) {
  std::vector<ClipSynth::Partial> partials;
  switch (shape) {
    case ClipSynth::Wave::Sine:
      partials.push_back({1, 1});
      break;
    case ClipSynth::Wave::Triangle:
      for (int k = 1; k <= MaxHarmonics; k += 2) {
        // Signs alternate along the odd harmonics: k = 1 gives +, 3 gives -, 5 gives +. With every
        // partial starting as a sine, this is what makes the sum a triangle.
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

// One cycle of a sine, read with linear interpolation: far cheaper than std::sin per partial
// and per sample, and cleaner than 16-bit output can show.
constexpr int SineTableSize = 8192;
// The extra entry at the end repeats the start of the cycle, so that index + 1 can be read even
// from the last index, 8191.
const std::vector<float> sineTable = [] {
  std::vector<float> values(SineTableSize + 1);
  for (int i = 0; i <= SineTableSize; ++i) values[static_cast<size_t>(i)] = static_cast<float>(std::sin(TwoPi * i / SineTableSize));
  return values;
}();

// sin(2 pi cycles)
float SineOfCycles(double cycles) {
  // Taking off the floor keeps the fraction from 0 up to 1 for negative input too: -0.25 becomes
  // 0.75.
  const double fraction = cycles - std::floor(cycles);
  const double position = fraction * SineTableSize;
  const size_t index = static_cast<size_t>(position);
  const float weight = static_cast<float>(position - static_cast<double>(index));
  return sineTable[index] + (sineTable[index + 1] - sineTable[index]) * weight;
}

// The same for a fixed-point phase (2^32 per cycle).
inline float SineOfPhase(uint32_t phase) {
  // The top 13 bits pick the table entry and the low 19 bits are the weight towards the next one.
  // A phase of 2^30, a quarter cycle, gives index 2048 and weight 0, so the result is 1. Changing
  // the table size means changing this split.
  constexpr int fractionBits = 32 - 13;
  static_assert(SineTableSize == 1 << 13);
  const uint32_t index = phase >> fractionBits;
  const float weight = static_cast<float>(phase & ((1u << fractionBits) - 1)) * (1.0f / (1u << fractionBits));
  return sineTable[index] + (sineTable[index + 1] - sineTable[index]) * weight;
}

// Small fast generator for noise; the same seed gives the same burst.
struct XorShift {
  // Must not be 0: shifts and xors of 0 stay 0, and every sample would then be -1.
  uint32_t State;
  float Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return static_cast<float>(State) / 2147483648.0f - 1.0f;
  }
};

}  // namespace

ClipSynth::ClipSynth(int sampleRate) : _sampleRate(sampleRate > 0 ? sampleRate : 44100) {}

ClipSynth& ClipSynth::Add(const Tone& tone) {
  // Parts that could not sound are dropped without an error. The glide in RenderTone also relies
  // on FromHz being above 0, since it divides by it.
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
    // Must run before FromHz is overwritten, as the interval comes from the prototype's own pair.
    // A prototype gliding 440 to 880 gives a 660 voice the target 1320.
    if (tone.ToHz > 0) tone.ToHz *= frequency / tone.FromHz;  // every voice glides by the same interval
    tone.FromHz = frequency;
    Add(tone);
  }
  return *this;
}

ClipSynth& ClipSynth::Arpeggio(float start, float step, std::initializer_list<float> hz, const Tone& prototype) {
  float at = start;
  for (float frequency : hz) {
    // A chord of one voice, which sets the start time and shifts the glide target for this note.
    Chord(at, {frequency}, prototype);
    at += step;
  }
  return *this;
}

ClipSynth& ClipSynth::Echo(float delay, float feedback) {
  _echoDelay = std::max(0.0f, delay);
  // Feedback below 1 makes each repeat quieter than the last, and keeps the logarithm in EchoTail
  // below 0.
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
  // Feedback 0.5 gives 6.6, rounded up to 7 repeats, so a 0.2 s delay adds 1.4 s. Feedback 0.9
  // would need 44 and is cut to 8.
  return _echoDelay * repeats;
}

float ClipSynth::LengthSeconds() const {
  float end = 0;
  for (const Tone& tone : _tones) end = std::max(end, tone.Start + tone.Duration);
  for (const Noise& noise : _noises) end = std::max(end, noise.Start + noise.Duration);
  // A clip with no parts has length 0 even when an echo is set, which lets RenderFloat return
  // early.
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
    // A quarter sine that reaches 1 just as the attack ends, where the decay takes over from 1
    // without a jump.
    level = std::sin(static_cast<float>(std::numbers::pi) * 0.5f * t / envelope.Attack);
  } else {
    const float held = t - std::max(0.0f, envelope.Attack);
    const float sustain = std::clamp(envelope.Sustain, 0.0f, 1.0f);
    // With Decay 0 the level stays at 1 and Sustain is not used.
    level = envelope.Decay > 0 ? sustain + (1 - sustain) * std::exp(-held / envelope.Decay) : 1.0f;
  }
  // A release longer than the part is shortened to fit. It scales whatever level the decay has
  // reached: with Duration 0.2 and Release 0.03 the fall starts at 0.17 and has halved the level
  // at 0.185.
  const float release = std::min(envelope.Release, duration);
  if (release > 0 && t > duration - release) {
    const float u = (t - (duration - release)) / release;
    level *= 0.5f * (1 + std::cos(static_cast<float>(std::numbers::pi) * u));
  }
  return level;
}

// Adds the tone to what the buffer already holds. The envelope follows the same curve as
// EnvelopeAt but is stepped sample by sample, so a change to one shape belongs in both.
void ClipSynth::RenderTone(const Tone& tone, std::vector<float>& out) const {
  const double rate = _sampleRate;
  // The highest pitch the glide and vibrato can reach, so a partial kept at the start does not
  // cross the limit later in the tone.
  const float topHz = std::max(tone.FromHz, tone.ToHz) * (1 + std::abs(tone.VibratoDepth));
  std::vector<Partial> partials = ShapePartials(tone.Shape);
  partials.insert(partials.end(), tone.Partials.begin(), tone.Partials.end());
  // Partials above the Nyquist limit would fold back as harsh tones; tiny ones cost time for nothing.
  std::erase_if(partials, [&](const Partial& p) {
    // At 44100 Hz the limit is 19845 Hz, so a steady 2000 Hz tone keeps ratios up to 9.9.
    return p.Ratio <= 0 || p.Ratio * topHz >= 0.45 * rate || std::abs(p.Gain) < 0.004f;
  });
  if (partials.empty()) return;

  // Everything that changes smoothly is stepped by a fixed factor per sample rather than
  // recomputed: partial fades, the decay and the glide.
  const size_t n = partials.size();
  std::vector<float> gains(n), fades(n), ratios(n);
  std::vector<uint32_t> phases(n, 0);  // fixed point: a full cycle is 2^32, so it wraps by itself
  for (size_t k = 0; k < n; ++k) {
    gains[k] = partials[k].Gain;
    ratios[k] = partials[k].Ratio;
    const bool damped = tone.PartialDamping > 0 && partials[k].Ratio > 1;
    // With damping 2, ratio 3 falls by e^-4 per second, to about 2 %. Ratios of 1 and below do not
    // fade.
    fades[k] = damped ? static_cast<float>(std::exp(-tone.PartialDamping * (partials[k].Ratio - 1) / rate)) : 1.0f;
  }
  const size_t first = static_cast<size_t>(std::lround(tone.Start * rate));
  const size_t count = static_cast<size_t>(std::lround(tone.Duration * rate));
  const Envelope& env = tone.Env;
  const size_t attackSamples = static_cast<size_t>(std::max(0.0f, env.Attack) * rate);
  const float release = std::min(std::max(0.0f, env.Release), tone.Duration);
  // Counts are unsigned, so the release is capped at count before subtracting; otherwise the
  // result could wrap to a huge index.
  const size_t releaseFrom = count - std::min(count, static_cast<size_t>(release * rate));
  const float sustain = std::clamp(env.Sustain, 0.0f, 1.0f);
  const float decayStep = env.Decay > 0 ? static_cast<float>(std::exp(-1.0 / (env.Decay * rate))) : 1.0f;
  float decayed = 1;  // exp(-held / Decay)

  double hz = tone.FromHz;
  double glideStep = 1;
  size_t glideSamples = 0;
  if (tone.ToHz > 0) {
    const double span = tone.GlideTime > 0 ? tone.GlideTime : tone.Duration;
    glideSamples = static_cast<size_t>(span * rate);
    // The same factor for each sample makes the pitch move by even musical intervals rather than
    // even steps in Hz. A GlideTime longer than Duration ends the tone before it reaches ToHz.
    if (glideSamples > 0) glideStep = std::pow(double(tone.ToHz) / tone.FromHz, 1.0 / glideSamples);
  }
  const double vibratoStep = tone.VibratoHz / rate;
  double vibratoPhase = 0;

  // Start and duration are rounded separately, so the buffer's end is checked as well as the
  // count.
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    float level;
    if (i < attackSamples) {
      level = SineOfCycles(0.25 * static_cast<double>(i) / static_cast<double>(attackSamples));
    } else {
      level = env.Decay > 0 ? sustain + (1 - sustain) * decayed : 1.0f;
      decayed *= decayStep;
    }
    if (i >= releaseFrom) {
      const double u = static_cast<double>(i - releaseFrom) / static_cast<double>(count - releaseFrom);
      level *= 0.5f * (1 + SineOfCycles(0.25 + 0.5 * u));  // half a cosine, from 1 to 0
    }

    double step = hz / rate;
    if (tone.VibratoHz > 0) {
      // Depth 0.01 at 440 Hz swings between 435.6 and 444.4 Hz. Only this sample's step changes;
      // the glide's own frequency stays untouched.
      step *= 1 + tone.VibratoDepth * SineOfCycles(vibratoPhase);
      vibratoPhase += vibratoStep;
    }
    const float increment = static_cast<float>(step * 4294967296.0);
    float sum = 0;
    for (size_t k = 0; k < n; ++k) {
      sum += gains[k] * SineOfPhase(phases[k]);
      gains[k] *= fades[k];
      phases[k] += static_cast<uint32_t>(static_cast<int64_t>(ratios[k] * increment));
    }
    out[first + i] += sum * tone.Gain * level;
    if (i < glideSamples) hz *= glideStep;
  }
}

void ClipSynth::RenderNoise(const Noise& noise, std::vector<float>& out) const {
  const double rate = _sampleRate;
  const size_t first = static_cast<size_t>(std::lround(noise.Start * rate));
  const size_t count = static_cast<size_t>(std::lround(noise.Duration * rate));
  XorShift random{noise.Seed == 0 ? 1u : noise.Seed};
  // A state-variable filter; its cutoff glides like a tone's pitch.
  float low = 0, band = 0;
  // Damping is 1 / Q, so the floor of 0.5 on Resonance limits it to 2.
  const float damping = 1.0f / std::max(0.5f, noise.Resonance);
  const float maxHz = static_cast<float>(rate) / 6.0f;  // where this filter form stays stable
  double sweep = noise.FromHz;
  const double sweepStep = (noise.ToHz > 0 && noise.FromHz > 0 && count > 0)
                               ? std::pow(double(noise.ToHz) / noise.FromHz, 1.0 / static_cast<double>(count))
                               : 1.0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i / rate);
    const float white = random.Next();
    float sample = white;
    if (noise.Kind != Filter::None) {
      // Only the value used is clamped, while the sweep runs on underneath. At 44100 Hz the
      // ceiling is 7350 Hz, and a sweep from 10000 to 1000 Hz stays there until it drops below it.
      const float hz = std::clamp(static_cast<float>(sweep), 20.0f, maxHz);
      sweep *= sweepStep;
      // 2 sin(pi fc / rate); the argument stays below pi / 6, where three terms are plenty.
      const float x = static_cast<float>(std::numbers::pi) * hz / static_cast<float>(rate);
      const float f = 2.0f * (x - x * x * x / 6.0f + x * x * x * x * x / 120.0f);
      // The order matters: low uses the band of the previous sample, high uses the new low, and
      // band then takes in the new high.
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
    // Works in place from front to back, so the sample read already holds earlier echoes. That is
    // how a single pass yields the whole series of repeats.
    for (size_t i = delay; i < out.size(); ++i) out[i] += _echoFeedback * out[i - delay];
  }

  // Limited to half the clip so that the two fades do not overlap in a very short one.
  const size_t fade = std::min(out.size() / 2, static_cast<size_t>(std::ceil(_edgeFade * _sampleRate)));
  for (size_t i = 0; i < fade; ++i) {
    const float gain = 0.5f * (1 - std::cos(static_cast<float>(std::numbers::pi) * i / fade));
    out[i] *= gain;
    out[out.size() - 1 - i] *= gain;
  }

  float peak = 0;
  for (float sample : out) peak = std::max(peak, std::abs(sample));
  // A silent mix is left as it is instead of being divided by a peak of 0.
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
    // A sample of 0.7 becomes 22937.
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mixed[i], -1.0f, 1.0f) * 32767.0f));
  }
  return samples;
}
