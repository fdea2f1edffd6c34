// ClipSynth: makes short sound clips from a description — tones with an envelope, harmonics (or
// free partials for bell-like sounds), pitch glides and vibrato, chords and arpeggios, filtered
// noise bursts and sweeps, and an echo. Rendering mixes every part, adds the echo, fades the
// first and last few milliseconds (so nothing clicks), and scales the result to a chosen peak
// below full scale. Pure computation: no device, no SDL, deterministic (noise is seeded).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

class ClipSynth {
 public:
  // Band-limited shapes, built from harmonics below the Nyquist limit.
  enum class Wave { Sine, Triangle, Square, Saw };
  enum class Filter { None, LowPass, BandPass, HighPass };

  // Gain over a part's life: a rise over Attack seconds, an exponential fall with time constant
  // Decay (0: no fall) towards Sustain, and a smooth fall to silence over the last Release seconds.
  struct Envelope {
    float Attack = 0.005f;
    float Decay = 0.15f;
    float Sustain = 0.0f;
    float Release = 0.03f;
  };

  // An extra partial at Ratio times the tone's frequency.
  struct Partial {
    float Ratio = 1;
    float Gain = 1;
  };

  struct Tone {
    float Start = 0;         // seconds into the clip
    float Duration = 0.2f;
    float FromHz = 440;
    float ToHz = 0;          // glide target (0: no glide)
    float GlideTime = 0;     // seconds the glide takes (0: the whole duration)
    float Gain = 1;
    Wave Shape = Wave::Sine;
    std::vector<Partial> Partials;  // added to the shape's own harmonics
    float PartialDamping = 0;       // higher partials fade faster (per second per ratio step), as in a pluck
    float VibratoHz = 0;
    float VibratoDepth = 0;         // fraction of the frequency
    Envelope Env;
  };

  struct Noise {
    float Start = 0;
    float Duration = 0.1f;
    float Gain = 1;
    Filter Kind = Filter::LowPass;
    float FromHz = 2000;     // filter cutoff or centre at the start
    float ToHz = 0;          // at the end (0: fixed)
    float Resonance = 0.7f;  // filter Q
    uint32_t Seed = 1;
    Envelope Env;
  };

  explicit ClipSynth(int sampleRate = 44100);

  int SampleRate() const { return _sampleRate; }

  ClipSynth& Add(const Tone& tone);
  ClipSynth& Add(const Noise& noise);
  // One tone per frequency, all starting together, each with `gain` of the prototype's gain.
  ClipSynth& Chord(float start, std::initializer_list<float> hz, const Tone& prototype);
  // One tone per frequency, each `step` seconds after the one before.
  ClipSynth& Arpeggio(float start, float step, std::initializer_list<float> hz, const Tone& prototype);
  // A feedback echo: every `delay` seconds a copy `feedback` (0..0.9) as loud as the last.
  ClipSynth& Echo(float delay, float feedback);
  // The peak the clip is scaled to, as a share of full scale (clamped to 0.05..0.98).
  ClipSynth& Peak(float peak);
  // Length of the fade at each end (at least 1 ms).
  ClipSynth& EdgeFade(float seconds);

  // The clip's length in seconds, echo tail included.
  float LengthSeconds() const;
  // The mixed clip in -1..1 (before the 16-bit conversion).
  std::vector<float> RenderFloat() const;
  // The mixed clip as 16-bit samples.
  std::vector<int16_t> Render() const;

  // Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
  static float NoteHz(int midiNote);
  // The value of an envelope at time t of a part lasting `duration` seconds.
  static float EnvelopeAt(const Envelope& envelope, float t, float duration);

 private:
  void RenderTone(const Tone& tone, std::vector<float>& out) const;
  void RenderNoise(const Noise& noise, std::vector<float>& out) const;
  float EchoTail() const;

  int _sampleRate;
  std::vector<Tone> _tones;
  std::vector<Noise> _noises;
  float _echoDelay = 0;
  float _echoFeedback = 0;
  float _peak = 0.7f;
  float _edgeFade = 0.004f;
};
