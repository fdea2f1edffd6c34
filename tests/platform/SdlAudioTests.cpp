/*
 * Drives the SDL_mixer backend through AudioSource and Audio, and in places directly, then
 * compares the outcome with the mixer's own channel state. The fixture picks SDL's dummy driver
 * through the environment, opens the device and gives each test one source. Sound is consumed in
 * real time, so tests that need a voice to stay alive use long or looping clips or pause the
 * channels. The last test does without the fixture to show what happens when the device cannot be
 * opened.
 */
#include "runtime/platform/SdlAudio.h"

#include "runtime/Audio.h"
#include "runtime/AudioClip.h"
#include "runtime/AudioSource.h"
#include "runtime/Log.h"
#include "runtime/SynthClips.h"
#include "support/TestSupport.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Makes a square wave of 50 samples at -3000, then 50 at 3000, and so on. The length is seconds *
// 44100, so 0.05 gives 2205 samples.
std::shared_ptr<AudioClip> Beep(const char* name, float seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i / 50) % 2 ? 3000 : -3000);
  return AudioClip::FromSamples(name, std::move(samples));
}

// Runs with SDL's dummy driver: a real mixer that throws the sound away.
class SdlAudioTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Audio::Reset();
    // SDL reads the variable when the device is opened, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(SdlAudio::Open());
    _source = Root().CreateChild("Sound")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    _source = nullptr;
    Root().SetActive(true);
    // Reset comes before Close, so Audio lets go of its voices while the mixer still exists.
    Audio::Reset();
    SdlAudio::Close();
    unsetenv("SDL_AUDIODRIVER");
    RuntimeTest::TearDown();
  }
  AudioSource* _source = nullptr;
};

TEST_F(SdlAudioTest, RegistersAsTheBackendAndPlaysTheCatalogue) {
  EXPECT_TRUE(SdlAudio::IsRunning());
  EXPECT_EQ(Audio::Backend(), SdlAudio::Instance());
  EXPECT_TRUE(SdlAudio::Open()) << "opening twice is harmless";

  LogCapture log;
  // Each channel is held still right after it starts, so a short clip cannot end on the device
  // before all four are counted (a slow or instrumented build decodes them slower than the
  // shortest one lasts).
  for (const char* name : {"Button", "block_place", "combo_3", "whoosh"}) {
    _source->PlayOneShot(SynthClips::Get(name));
    Mix_Pause(-1);
  }
  EXPECT_EQ(_source->PlayingOneShotCount(), 4u);
  // Given -1, Mix_Playing returns the number of active channels, and a paused channel still counts
  // as active.
  EXPECT_EQ(Mix_Playing(-1), 4);
  Mix_Resume(-1);
  EXPECT_EQ(SdlAudio::Instance()->CachedClipCount(), 4u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SdlAudioTest, AShortClipEndsOnItsOwn) {
  _source->PlayOneShot(Beep("short", 0.05f));
  ASSERT_EQ(_source->PlayingOneShotCount(), 1u);
  // The dummy device consumes sound in real time; allow a generous while for a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The deadline turns a clip that never ends into a failed check below instead of a hang.
  while (_source->PlayingOneShotCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(_source->PlayingOneShotCount(), 0u);
}

TEST_F(SdlAudioTest, GlobalPausePausesEveryChannel) {
  _source->SetClip(Beep("music", 5));
  _source->SetLoop(true);
  _source->Play();
  Audio::SetPaused(true);
  // Given -1, Mix_Paused returns how many channels are paused, not a yes or no.
  EXPECT_EQ(Mix_Paused(-1), 1);
  EXPECT_TRUE(_source->IsPlaying()) << "paused, not ended";
  Audio::SetPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(_source->IsPlaying());

  // Play while paused starts held.
  Audio::SetPaused(true);
  auto* other = Root().CreateChild("Other")->AddComponent<AudioSource>();
  other->SetClip(Beep("held", 5));
  other->Play();
  // The looping music, paused again, and the new source make two.
  EXPECT_EQ(Mix_Paused(-1), 2);
}

TEST_F(SdlAudioTest, AnOldVoiceCannotStopTheSoundThatReusedItsChannel) {
  SdlAudio& mixer = *SdlAudio::Instance();
  auto clip = Beep("loop", 2);
  const AudioMixer::VoiceId first = mixer.Start(*clip, 1, true, false);
  ASSERT_NE(first, 0u);
  mixer.Stop(first);
  EXPECT_FALSE(mixer.IsPlaying(first));
  const AudioMixer::VoiceId second = mixer.Start(*clip, 1, true, false);
  ASSERT_NE(second, 0u);
  // The first id is stale now. If these calls went by channel alone, they would stop or silence
  // the second voice.
  mixer.Stop(first);
  mixer.SetVolume(first, 0);
  EXPECT_TRUE(mixer.IsPlaying(second));
  // The low 16 bits of a voice id hold its channel, and a volume of -1 reads the current value
  // without changing it.
  EXPECT_EQ(Mix_Volume(static_cast<int>(second & 0xFFFF), -1), MIX_MAX_VOLUME);
  // Zero is never a voice, which is why the results of Start are compared with it above.
  EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST_F(SdlAudioTest, MoreChannelsAreAddedWhenAllAreBusy) {
  auto clip = Beep("loop", 1);
  std::vector<AudioMixer::VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(SdlAudio::Instance()->Start(*clip, 0.1f, true, false));
  // Checked only after the last start, so a voice cut off to make room for a later one would show
  // up.
  for (AudioMixer::VoiceId voice : voices) EXPECT_TRUE(SdlAudio::Instance()->IsPlaying(voice));
  EXPECT_GE(SdlAudio::Instance()->ChannelCount(), 40);
}

TEST_F(SdlAudioTest, MuteAndVolumeReachTheChannel) {
  _source->SetClip(Beep("music", 5));
  _source->SetLoop(true);
  _source->SetVolume(0.5f);
  _source->Play();
  // The only channel playing is the source's.
  int channel = -1;
  for (int c = 0; c < SdlAudio::Instance()->ChannelCount(); ++c) {
    if (Mix_Playing(c)) channel = c;
  }
  ASSERT_GE(channel, 0);
  // MIX_MAX_VOLUME is 128, so a source volume of 0.5 arrives as 64.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  // Muting sets the channel's volume to zero but lets it run on, so unmuting continues the sound
  // at the source's own volume.
  _source->SetMute(true);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);
  EXPECT_TRUE(Mix_Playing(channel));
  _source->SetMute(false);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
}

TEST_F(SdlAudioTest, ClipsThatGoAwayAreFreedAndBadFilesAreLoggedOnce) {
  {
    // The scope ends the test's own hold on the clip, leaving only what the audio code still
    // keeps.
    auto clip = Beep("temporary", 0.5f);
    _source->PlayOneShot(clip);
    _source->Stop();
  }
  Audio::Reset();  // lets go of the voice's hold on the clip
  EXPECT_EQ(SdlAudio::Instance()->CachedClipCount(), 0u);

  LogCapture log;
  auto missing = AudioClip::FromFile("missing", "/nonexistent/missing.ogg");
  _source->PlayOneShot(missing);
  // Playing the same missing clip again must not add a second error, or a sound used often would
  // flood the log.
  _source->PlayOneShot(missing);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing"));
  // The request is still recorded, marked as not started.
  EXPECT_FALSE(Audio::PlayLog().back().Started);
}

TEST(SdlAudioWithoutDevice, StartFailsQuietlyAndTheGameStaysSilent) {
  App app;
  Audio::Reset();
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  LogCapture log;
  EXPECT_FALSE(SdlAudio::Open());
  // The variable applies to the whole process, so it is removed as soon as the attempt is over.
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(SdlAudio::IsRunning());
  EXPECT_FALSE(Audio::HasBackend());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "silently"));

  // Sources still work and record what the game asked for.
  auto* source = SceneManager::ActiveRoot().CreateChild("Sound")->AddComponent<AudioSource>();
  source->PlayOneShot(SynthClips::Get("coin"));
  EXPECT_EQ(Audio::LastPlayedClip(), "coin");
  SdlAudio::Close();  // harmless when never opened
}

}  // namespace
