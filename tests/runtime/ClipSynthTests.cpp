#include "runtime/ClipSynth.h"

#include "runtime/AudioClip.h"
#include "runtime/Log.h"
#include "runtime/SynthClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

double Rms(const std::vector<int16_t>& samples, size_t first, size_t count) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = first; i < samples.size() && i < first + count; ++i, ++n) sum += double(samples[i]) * samples[i];
  return n == 0 ? 0 : std::sqrt(sum / n) / 32767.0;
}

// Sign changes in a window; a clean tone of f Hz makes about 2 f per second.
int ZeroCrossings(const std::vector<float>& samples, size_t first, size_t count) {
  int crossings = 0;
  for (size_t i = first + 1; i < samples.size() && i < first + count; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings;
}

// The repeat period in samples: the shortest lag whose self-similarity is (nearly) the best.
int PeriodSamples(const std::vector<float>& samples, size_t first, size_t count, int minLag, int maxLag) {
  std::vector<double> score(static_cast<size_t>(maxLag + 1), 0.0);
  double best = 0;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double cross = 0, a = 0, b = 0;
    for (size_t i = first; i < first + count && i + lag < samples.size(); ++i) {
      cross += double(samples[i]) * samples[i + lag];
      a += double(samples[i]) * samples[i];
      b += double(samples[i + lag]) * samples[i + lag];
    }
    score[static_cast<size_t>(lag)] = (a > 0 && b > 0) ? cross / std::sqrt(a * b) : 0;
    best = std::max(best, score[static_cast<size_t>(lag)]);
  }
  for (int lag = minLag; lag <= maxLag; ++lag) {
    if (score[static_cast<size_t>(lag)] >= 0.97 * best) return lag;
  }
  return 0;
}

ClipSynth::Tone SteadyTone(float hz, float duration) {
  ClipSynth::Tone tone;
  tone.FromHz = hz;
  tone.Duration = duration;
  tone.Env = {0.005f, 0, 1, 0.005f};
  return tone;
}

// Every built-in clip, checked for what makes a clip safe and usable.
class CatalogueClip : public ::testing::TestWithParam<std::string> {};

TEST_P(CatalogueClip, IsAudibleUnclippedAndStartsAndEndsInSilence) {
  ClipSynth synth(SynthClips::SampleRate);
  ASSERT_TRUE(SynthClips::Describe(GetParam(), synth));
  const std::vector<int16_t> samples = synth.Render();

  ASSERT_FALSE(samples.empty());
  const float seconds = static_cast<float>(samples.size()) / SynthClips::SampleRate;
  EXPECT_NEAR(seconds, synth.LengthSeconds(), 0.001f);
  EXPECT_GT(seconds, 0.02f);
  EXPECT_LT(seconds, GetParam() == "music_loop" ? 10.0f : 3.0f);

  // Headroom below full scale, so mixing a few at once does not clip hard.
  EXPECT_LT(Peak(samples), 32767);
  EXPECT_GT(Rms(samples, 0, samples.size()), 0.01) << "clip is (nearly) silent";

  // No click at either end: the very first and last samples are silent and the first and last
  // millisecond stay quiet.
  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples.back(), 0);
  const size_t ms = SynthClips::SampleRate / 1000;
  EXPECT_LT(Rms(samples, 0, ms), 0.1);
  EXPECT_LT(Rms(samples, samples.size() - ms, ms), 0.1);

  // No harsh hiss: the energy of the sample-to-sample change, relative to the energy, grows with
  // the square of the frequency; 0.5 stands for a mean near 5 kHz, well above any of our tones.
  double energy = 0, change = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    energy += double(samples[i]) * samples[i];
    const double d = double(samples[i]) - samples[i - 1];
    change += d * d;
  }
  EXPECT_LT(change / energy, 0.5) << "too much energy at the top of the spectrum";

  // Nothing left over at 0 Hz (a DC offset makes a thump when the clip starts and stops).
  double mean = 0;
  for (int16_t s : samples) mean += s;
  EXPECT_LT(std::abs(mean / samples.size()) / 32767.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(SynthClips, CatalogueClip, ::testing::ValuesIn(SynthClips::Names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(SynthClips, CatalogueHasTheSoundsTheGameAsksFor) {
  for (const char* name : {"block_place", "block_miss", "gameOver", "Revive", "ButtonPopup", "Button", "coin",
                           "star", "countdown_tick", "whoosh", "combo_1", "combo_8"}) {
    EXPECT_TRUE(SynthClips::Has(name)) << name;
  }
}

TEST(SynthClips, ClipsAreSharedAndRenderedOnlyWhenFirstNeeded) {
  SynthClips::Clear();
  auto clip = SynthClips::Get("coin");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "coin");
  EXPECT_FALSE(clip->IsReady()) << "rendering at look-up would slow the start";
  EXPECT_EQ(SynthClips::Get("coin"), clip);
  EXPECT_GT(clip->LengthSeconds(), 0.1f);
  EXPECT_TRUE(clip->IsReady());
  EXPECT_EQ(clip->SampleRate(), 44100);
}

TEST(SynthClips, RenderNextRendersOneClipAtATimeUntilAllAreReady) {
  SynthClips::Clear();
  auto coin = SynthClips::Get("coin");
  coin->Samples();
  size_t calls = 0;
  while (SynthClips::RenderNext()) ++calls;
  EXPECT_EQ(calls, SynthClips::Names().size() - 1) << "the coin was ready already";
  for (const std::string& name : SynthClips::Names()) EXPECT_TRUE(SynthClips::Get(name)->IsReady()) << name;
  EXPECT_EQ(SynthClips::Get("coin"), coin);
}

TEST(SynthClips, TheBackgroundRendererMakesEveryClipOnceAndTheSameAsOnThePlayersThread) {
  SynthClips::Clear();
  auto placed = SynthClips::Get("block_place");
  SynthClips::RenderInBackground();
  // A play that comes before the worker got there renders (or waits for) that clip itself.
  const std::vector<int16_t>& early = placed->Samples();
  ClipSynth direct(SynthClips::SampleRate);
  ASSERT_TRUE(SynthClips::Describe("block_place", direct));
  EXPECT_EQ(early, direct.Render());
  for (const std::string& name : SynthClips::Names()) {
    std::shared_ptr<AudioClip> clip = SynthClips::Get(name);
    const std::vector<int16_t>& samples = clip->Samples();  // waits for the worker where it is on it
    ClipSynth synth(SynthClips::SampleRate);
    ASSERT_TRUE(SynthClips::Describe(name, synth));
    EXPECT_EQ(samples, synth.Render()) << name;
  }
  SynthClips::StopBackgroundRender();
  for (const std::string& name : SynthClips::Names()) EXPECT_TRUE(SynthClips::Get(name)->IsReady()) << name;
  EXPECT_EQ(SynthClips::Get("block_place"), placed);
  SynthClips::Clear();
}

TEST(SynthClips, UnknownNameIsAWarningAndNoClip) {
  LogCapture log;
  EXPECT_EQ(SynthClips::Get("no_such_sound"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no_such_sound"));
  ClipSynth synth;
  EXPECT_FALSE(SynthClips::Describe("no_such_sound", synth));
}

TEST(SynthClips, StreakStepsRiseInPitch) {
  const auto steps = SynthClips::StreakSteps();
  ASSERT_EQ(steps.size(), static_cast<size_t>(SynthClips::StreakStepCount));
  // A higher step repeats faster: its period (in samples, after the little glide) shrinks.
  int previous = 1 << 30;
  for (int step = 1; step <= SynthClips::StreakStepCount; ++step) {
    ClipSynth synth(SynthClips::SampleRate);
    ASSERT_TRUE(SynthClips::Describe("combo_" + std::to_string(step), synth));
    const std::vector<float> samples = synth.RenderFloat();
    const int period = PeriodSamples(samples, 2000, 3000, 40, 400);
    EXPECT_GT(period, 0);
    EXPECT_LT(period, previous) << "step " << step;
    previous = period;
  }
}

TEST(ClipSynth, SteadyToneHasItsPitchAndLength) {
  ClipSynth synth(48000);
  synth.Add(SteadyTone(440, 0.5f));
  const std::vector<float> samples = synth.RenderFloat();
  EXPECT_EQ(samples.size(), 24000u);
  // 0.25 s in the middle of a 440 Hz tone: 220 cycles, two crossings each.
  EXPECT_NEAR(ZeroCrossings(samples, 6000, 12000), 220, 2);
}

TEST(ClipSynth, GlideEndsAtItsTargetPitch) {
  ClipSynth synth(44100);
  ClipSynth::Tone tone = SteadyTone(300, 0.6f);
  tone.ToHz = 900;
  tone.GlideTime = 0.2f;
  synth.Add(tone);
  const std::vector<float> samples = synth.RenderFloat();
  // After the glide the tone holds 900 Hz: 0.2 s of it is 180 cycles.
  EXPECT_NEAR(ZeroCrossings(samples, 44100 * 3 / 10, 44100 / 5), 360, 3);
  // During the first 50 ms it is still well below that.
  EXPECT_LT(ZeroCrossings(samples, 0, 44100 / 20), 60);
}

TEST(ClipSynth, LoudMixIsScaledToThePeakAndNeverWraps) {
  ClipSynth synth;
  ClipSynth::Tone tone = SteadyTone(220, 0.3f);
  tone.Gain = 8;
  synth.Chord(0, {220, 277, 330, 440, 554, 660}, tone);
  ClipSynth::Noise noise;
  noise.Kind = ClipSynth::Filter::None;
  noise.Gain = 10;
  noise.Duration = 0.3f;
  synth.Add(noise);
  synth.Peak(0.8f);
  const std::vector<int16_t> samples = synth.Render();
  EXPECT_NEAR(Peak(samples), 0.8 * 32767, 2);
}

TEST(ClipSynth, PartialsAboveNyquistAreLeftOut) {
  ClipSynth synth(44100);
  synth.Add(SteadyTone(30000, 0.1f));  // would fold back to an unrelated audible tone
  const std::vector<int16_t> samples = synth.Render();
  EXPECT_EQ(Peak(samples), 0);

  // A square wave at 5 kHz keeps only what fits below the limit: its fundamental and 15 kHz.
  ClipSynth square(44100);
  ClipSynth::Tone tone = SteadyTone(5000, 0.2f);
  tone.Shape = ClipSynth::Wave::Square;
  square.Add(tone);
  EXPECT_GT(Peak(square.Render()), 0);
}

TEST(ClipSynth, EnvelopeShape) {
  const ClipSynth::Envelope env{0.01f, 0.1f, 0.25f, 0.05f};
  struct Case {
    float T;
    float Expected;
    float Tolerance;
  };
  const Case cases[] = {
      {-0.1f, 0, 0},                                // before the part
      {0, 0, 1e-6f},                                // rises from silence
      {0.01f, 1, 1e-3f},                            // top of the attack
      {0.11f, 0.25f + 0.75f * std::exp(-1.0f), 1e-3f},  // one decay time constant later
      {0.9f, 0.25f, 1e-3f},                         // settled at the sustain level
      {1.0f, 0, 1e-6f},                             // released to silence at the end
      {1.5f, 0, 0},                                 // after the part
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ClipSynth::EnvelopeAt(env, c.T, 1.0f), c.Expected, c.Tolerance) << "t = " << c.T;
  }
  // A release longer than the part is cut to the part.
  EXPECT_NEAR(ClipSynth::EnvelopeAt({0, 0, 1, 5}, 0.5f, 1.0f), 0.5f, 1e-3f);
}

TEST(ClipSynth, EchoRepeatsTheSoundLaterAndLengthensTheClip) {
  ClipSynth dry(44100);
  ClipSynth::Tone blip = SteadyTone(1000, 0.05f);
  dry.Add(blip);
  ClipSynth wet(44100);
  wet.Add(blip).Echo(0.2f, 0.5f);
  EXPECT_FLOAT_EQ(dry.LengthSeconds(), 0.05f);
  EXPECT_GT(wet.LengthSeconds(), 0.05f + 0.2f * 6);
  const std::vector<int16_t> samples = wet.Render();
  // Silence between the blip and its first repeat, sound again at 0.2 s.
  EXPECT_LT(Rms(samples, 44100 / 10, 44100 / 20), 0.001);
  EXPECT_GT(Rms(samples, 44100 / 5, 44100 / 50), 0.05);
}

TEST(ClipSynth, RenderingIsDeterministicAndEmptyWithoutParts) {
  ClipSynth a, b;
  SynthClips::Describe("firework", a);
  SynthClips::Describe("firework", b);
  EXPECT_EQ(a.Render(), b.Render());
  EXPECT_TRUE(ClipSynth().Render().empty());
  EXPECT_FLOAT_EQ(ClipSynth().LengthSeconds(), 0);
}

TEST(ClipSynth, NoteFrequencies) {
  EXPECT_FLOAT_EQ(ClipSynth::NoteHz(69), 440.0f);
  EXPECT_NEAR(ClipSynth::NoteHz(60), 261.626f, 0.01f);
  EXPECT_NEAR(ClipSynth::NoteHz(81), 880.0f, 0.01f);
}

TEST(AudioClip, GeneratorRunsOnceOnFirstUse) {
  int runs = 0;
  auto clip = AudioClip::FromGenerator("gen", [&runs] {
    ++runs;
    return std::vector<int16_t>(22050, 0);
  });
  EXPECT_EQ(runs, 0);
  EXPECT_FLOAT_EQ(clip->LengthSeconds(), 0.5f);
  clip->Samples();
  EXPECT_EQ(runs, 1);
}

TEST(AudioClip, EncodesAPlayableWaveFile) {
  auto clip = AudioClip::FromSamples("w", {0, 1000, -1000, 32767, -32768}, 48000);
  const std::vector<uint8_t> wav = clip->EncodeWav();
  ASSERT_EQ(wav.size(), 44u + 10u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  auto u32 = [&](size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t(wav[at + 3]) << 24; };
  EXPECT_EQ(u32(4), 36u + 10u);
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(40), 10u);
  // Samples little-endian, signed: -32768 is 0x8000.
  EXPECT_EQ(wav[50], 0xFF);
  EXPECT_EQ(wav[51], 0x7F);
  EXPECT_EQ(wav[52], 0x00);
  EXPECT_EQ(wav[53], 0x80);
  EXPECT_TRUE(AudioClip::FromFile("f", "x.ogg")->EncodeWav().empty());
}

TEST(AudioClip, BadSampleRateFallsBackToTheDefault) {
  LogCapture log;
  auto clip = AudioClip::FromSamples("bad", {1, 2}, 0);
  EXPECT_EQ(clip->SampleRate(), AudioClip::DefaultSampleRate);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad"));
}

}  // namespace
