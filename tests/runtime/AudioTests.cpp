/*
 * Checks how sources, the global play log and the sound backend work together. A source's request
 * is logged whether or not it starts, and a started one becomes a voice that ends with its clip or
 * when it is stopped. RecordingMixer takes the backend's place and numbers voices from 1 in
 * starting order, which is how the tests look them up. Audio's state is global, so the fixture
 * detaches the backend and resets it both before and after each test.
 */
#include "runtime/Audio.h"

#include "runtime/App.h"
#include "runtime/AudioClip.h"
#include "runtime/AudioMixer.h"
#include "runtime/AudioSource.h"
#include "runtime/Node.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// At 1000 samples a second the sample count equals the length in milliseconds, so 0.5 s gives 500
// silent samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
  return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0), 1000);
}

// A backend that keeps what it was told, standing in for a sound device.
class RecordingMixer : public AudioMixer {
 public:
  struct Voice {
    std::string Clip;
    float Volume = 0;
    bool Loop = false;
    bool StartedPaused = false;
    bool Playing = true;
  };
  VoiceId Start(const AudioClip& clip, float volume, bool loop, bool paused) override {
    // 0 means that no voice was started, which is why real ids begin at 1. A refused start leaves
    // no entry and uses up no id.
    if (Refuse) return 0;
    Voices[next] = {clip.Name(), volume, loop, paused, true};
    return next++;
  }
  void SetVolume(VoiceId voice, float volume) override { Voices[voice].Volume = volume; }
  // The entry is marked and not erased, so a test can still inspect a stopped voice and the size
  // of the map tells how many were started.
  void Stop(VoiceId voice) override { Voices[voice].Playing = false; }
  bool IsPlaying(VoiceId voice) const override {
    // Looked up with find because operator[] would insert a voice for an unknown id, and cannot be
    // used in a const method.
    auto it = Voices.find(voice);
    return it != Voices.end() && it->second.Playing;
  }
  void SetPaused(bool paused) override { PauseCalls.push_back(paused); }
  void StopAll() override {
    for (auto& [id, voice] : Voices) voice.Playing = false;
  }
  void ReleaseClip(uint64_t clipId) override { Released.push_back(clipId); }

  std::map<VoiceId, Voice> Voices;
  std::vector<bool> PauseCalls;
  std::vector<uint64_t> Released;
  bool Refuse = false;

 private:
  VoiceId next = 1;
};

class AudioTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Audio::SetBackend(nullptr);
    Audio::Reset();
    _music = Root().CreateChild("Music")->AddComponent<AudioSource>();
    _sound = Root().CreateChild("Sound")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    Audio::SetBackend(nullptr);
    Audio::Reset();
    RuntimeTest::TearDown();
  }
  // Runs frames of 0.1 s.
  void Seconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 10)), 0.1); }

  // Tests that do not call this run without a backend, where the voices' ends follow the frame
  // time alone.
  RecordingMixer& UseMixer() {
    Audio::SetBackend(&_mixer);
    return _mixer;
  }

  AudioSource* _music = nullptr;
  AudioSource* _sound = nullptr;
  RecordingMixer _mixer;  // outlives TearDown, which unregisters it
};

TEST_F(AudioTest, WithoutADeviceOneShotsAreLoggedAndLastAsLongAsTheirClip) {
  auto coin = Clip("coin", 0.5f);
  _sound->SetVolume(0.8f);
  // The logged volume is the source's times the one-shot's own: 0.8 * 0.5 = 0.4.
  _sound->PlayOneShot(coin, 0.5f);
  _sound->PlayOneShot(Clip("star", 2.0f));

  ASSERT_EQ(Audio::PlayLog().size(), 2u);
  const Audio::PlayRecord& first = Audio::PlayLog()[0];
  EXPECT_EQ(first.Clip, "coin");
  EXPECT_EQ(first.Source, "Sound");
  EXPECT_FLOAT_EQ(first.Volume, 0.4f);
  EXPECT_TRUE(first.OneShot);
  EXPECT_TRUE(first.Started);
  EXPECT_EQ(Audio::LastPlayedClip(), "star");
  EXPECT_EQ(Audio::CountPlays("coin"), 1u);

  EXPECT_EQ(_sound->PlayingOneShotCount(), 2u);
  // The checks fall at 0.4, 0.6 and 2.6 s, well away from the clip ends at 0.5 and 2.0 s, so
  // rounding in the summed 0.1 s frames cannot tip them.
  Seconds(0.4);
  EXPECT_EQ(_sound->PlayingOneShotCount(), 2u);
  Seconds(0.2);
  EXPECT_EQ(_sound->PlayingOneShotCount(), 1u) << "the 0.5 s coin has ended";
  Seconds(2);
  EXPECT_EQ(_sound->PlayingOneShotCount(), 0u);
  EXPECT_EQ(Audio::LiveVoiceCount(), 0u);
}

TEST_F(AudioTest, LoopedMusicPlaysUntilStopped) {
  _music->SetClip(Clip("music", 1.0f));
  _music->SetLoop(true);
  _music->Play();
  // Five times the length of the clip, so only looping can keep it playing.
  Seconds(5);
  EXPECT_TRUE(_music->IsPlaying());
  _music->Stop();
  EXPECT_FALSE(_music->IsPlaying());

  _music->SetLoop(false);
  _music->Play();
  Seconds(1.2);
  EXPECT_FALSE(_music->IsPlaying()) << "an unlooped clip ends";
}

TEST_F(AudioTest, MissingClipPlaysNothingButIsLogged) {
  // One request passes a null clip and the other comes from a source that was never given one.
  // Both are logged as not started, and the last played clip counts only requests that did start.
  _sound->PlayOneShot(nullptr);
  _music->Play();
  ASSERT_EQ(Audio::PlayLog().size(), 2u);
  EXPECT_FALSE(Audio::PlayLog()[0].Started);
  EXPECT_FALSE(Audio::PlayLog()[1].Started);
  EXPECT_EQ(Audio::LastPlayedClip(), "");
  EXPECT_FALSE(_music->IsPlaying());
}

TEST_F(AudioTest, VolumeIsKeptInRange) {
  struct Case {
    float In;
    float Out;
  };
  // NaN needs its own case because comparisons with it are false, so a plain clamp would let it
  // through.
  const Case cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}};
  for (const Case& c : cases) {
    _sound->SetVolume(c.In);
    EXPECT_FLOAT_EQ(_sound->Volume(), c.Out) << c.In;
  }
  _sound->SetVolume(1);
  // The product is limited as well as the setting: 1 * 3 is logged as 1.
  _sound->PlayOneShot(Clip("loud", 1), 3.0f);
  EXPECT_FLOAT_EQ(Audio::PlayLog().back().Volume, 1.0f);
}

TEST_F(AudioTest, MuteSilencesVoicesWithoutStoppingThem) {
  RecordingMixer& mixer = UseMixer();
  _music->SetClip(Clip("music", 10));
  _music->SetLoop(true);
  _music->SetVolume(0.6f);
  _music->Play();
  _sound->PlayOneShot(Clip("coin", 1), 0.5f);
  // Voice 1 is the music, voice 2 the coin, and the later block_place becomes voice 3.
  ASSERT_EQ(mixer.Voices.size(), 2u);
  EXPECT_FLOAT_EQ(mixer.Voices[1].Volume, 0.6f);
  EXPECT_TRUE(mixer.Voices[1].Loop);

  _music->SetMute(true);
  EXPECT_FLOAT_EQ(mixer.Voices[1].Volume, 0.0f);
  EXPECT_TRUE(_music->IsPlaying()) << "muted music keeps its place";
  EXPECT_FLOAT_EQ(mixer.Voices[2].Volume, 0.5f) << "muting one source leaves the other";

  // The 0.6 comes back without being set again, so muting must not overwrite the source's own
  // volume.
  _music->SetMute(false);
  EXPECT_FLOAT_EQ(mixer.Voices[1].Volume, 0.6f);

  // A muted source still records what was asked, and plays it silently.
  _sound->SetMute(true);
  EXPECT_FLOAT_EQ(mixer.Voices[2].Volume, 0.0f);
  _sound->PlayOneShot(Clip("block_place", 1));
  EXPECT_TRUE(Audio::PlayLog().back().Muted);
  EXPECT_FLOAT_EQ(Audio::PlayLog().back().Volume, 1.0f);
  EXPECT_FLOAT_EQ(mixer.Voices[3].Volume, 0.0f);
}

TEST_F(AudioTest, GlobalPauseDropsOneShotsAndHoldsEverythingElse) {
  _music->SetClip(Clip("music", 1.0f));
  _music->Play();
  // Half of the 1 s clip has played when the pause begins, and the 3 s of paused frames add
  // nothing. After it, 0.3 s brings the music to 0.8 s, still playing, and another 0.3 s to 1.1 s,
  // past its end.
  Seconds(0.5);
  Audio::SetPaused(true);
  EXPECT_TRUE(Audio::IsPaused());

  _sound->PlayOneShot(Clip("coin", 1));
  EXPECT_FALSE(Audio::PlayLog().back().Started) << "a one-shot during an ad would burst out afterwards";
  EXPECT_EQ(Audio::LastPlayedClip(), "music");

  Seconds(3);
  EXPECT_TRUE(_music->IsPlaying()) << "paused time does not count";
  Audio::SetPaused(false);
  Seconds(0.3);
  EXPECT_TRUE(_music->IsPlaying());
  Seconds(0.3);
  EXPECT_FALSE(_music->IsPlaying());
}

TEST_F(AudioTest, PauseReachesTheBackendAndPlayWhilePausedStartsPaused) {
  RecordingMixer& mixer = UseMixer();
  Audio::SetPaused(true);
  _music->SetClip(Clip("music", 1));
  // Unlike a one-shot, Play during a pause does create its voice, which the backend is asked to
  // start in the paused state.
  _music->Play();
  ASSERT_EQ(mixer.Voices.size(), 1u);
  EXPECT_TRUE(mixer.Voices[1].StartedPaused);
  Audio::SetPaused(false);
  EXPECT_EQ(mixer.PauseCalls, (std::vector<bool>{false, true, false}));  // registration, pause, resume

  // A backend registered while paused is told at once.
  RecordingMixer late;
  Audio::SetPaused(true);
  Audio::SetBackend(&late);
  EXPECT_EQ(late.PauseCalls, (std::vector<bool>{true}));
  // `late` is a local object, so it has to be unregistered before the test returns and destroys
  // it.
  Audio::SetBackend(nullptr);
}

TEST_F(AudioTest, ApplicationBackgroundPausesAudioAlongsideTheGamePause) {
  // The application's pause and the game's are separate, and audio is paused while either holds.
  // Ending one must leave the other in force.
  _app->NotifyPause(true);
  EXPECT_TRUE(Audio::IsPaused());
  Audio::SetPaused(true);  // an ad shows as well
  _app->NotifyPause(false);
  EXPECT_TRUE(Audio::IsPaused()) << "coming back does not end the ad's pause";
  Audio::SetPaused(false);
  EXPECT_FALSE(Audio::IsPaused());
}

TEST_F(AudioTest, SwitchingASourceOffStopsItsVoices) {
  RecordingMixer& mixer = UseMixer();
  _music->SetClip(Clip("music", 10));
  _music->Play();
  _music->PlayOneShot(Clip("coin", 1));
  // Switching the node off ends the music and the one-shot alike, with no frame in between.
  _music->GetNode().SetActive(false);
  EXPECT_FALSE(mixer.Voices[1].Playing);
  EXPECT_FALSE(mixer.Voices[2].Playing);

  // An inactive source plays nothing.
  _music->PlayOneShot(Clip("coin", 1));
  // Still two voices: the request from the inactive source is logged but never reaches the mixer.
  EXPECT_EQ(mixer.Voices.size(), 2u);
  EXPECT_FALSE(Audio::PlayLog().back().Started);
}

TEST_F(AudioTest, PlayOnEnableStartsMusicWhenTheSourceComesOn) {
  Node* node = Root().CreateChild("Menu music");
  // The node is off before the source is added, so the source first comes on when the clip, loop
  // and play-on-enable settings are in place.
  node->SetActive(false);
  auto* music = node->AddComponent<AudioSource>();
  music->SetClip(Clip("music", 3));
  music->SetLoop(true);
  music->SetPlayOnEnable(true);
  EXPECT_FALSE(music->IsPlaying());
  node->SetActive(true);
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioTest, ACopiedSourceKeepsSettingsButNotVoices) {
  _music->SetClip(Clip("music", 10));
  _music->SetVolume(0.3f);
  _music->SetMute(true);
  _music->SetLoop(true);
  _music->Play();
  Node* copy = Node::Instantiate(_music->GetNode(), &Root());
  auto* source = copy->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
  EXPECT_TRUE(source->IsMuted());
  EXPECT_TRUE(source->IsLooping());
  // The copy refers to the same clip and does not duplicate its samples.
  EXPECT_EQ(source->Clip(), _music->Clip());
  EXPECT_FALSE(source->IsPlaying());
  source->Stop();
  EXPECT_TRUE(_music->IsPlaying()) << "stopping the copy must not stop the original";
}

TEST_F(AudioTest, FailedBackendStartIsReportedAsNotStarted) {
  RecordingMixer& mixer = UseMixer();
  // The mixer now answers 0, which must end up as a log entry that did not start and no one-shot
  // left counted on the source.
  mixer.Refuse = true;
  _sound->PlayOneShot(Clip("coin", 1));
  EXPECT_FALSE(Audio::PlayLog().back().Started);
  EXPECT_EQ(_sound->PlayingOneShotCount(), 0u);
}

TEST_F(AudioTest, BackendIsToldWhenAClipGoesAway) {
  RecordingMixer& mixer = UseMixer();
  uint64_t id;
  {
    auto clip = Clip("gone", 0.1f);
    // The id is kept because the clip no longer exists when the check runs. Stop makes the source
    // let go of its voice, and the end of the block drops the test's own reference; by then the
    // backend must have been told exactly once.
    id = clip->Id();
    _sound->PlayOneShot(clip);
    Seconds(0.5);
    _sound->Stop();
  }
  EXPECT_EQ(mixer.Released, (std::vector<uint64_t>{id}));
}

TEST_F(AudioTest, PlayLogKeepsTheNewestRequests) {
  auto coin = Clip("coin", 0.01f);
  // Ten requests more than the log can hold push out the ten oldest. "first" is the very first of
  // them, so its count drops to 0 while the log stays at its capacity.
  for (size_t i = 0; i < Audio::PlayLogCapacity + 10; ++i) _sound->PlayOneShot(i == 0 ? Clip("first", 0.01f) : coin);
  EXPECT_EQ(Audio::PlayLog().size(), Audio::PlayLogCapacity);
  EXPECT_EQ(Audio::CountPlays("first"), 0u);
  Audio::ClearPlayLog();
  EXPECT_EQ(Audio::LastPlayedClip(), "");
}

TEST_F(AudioTest, StateDumpShowsPausesAndTheNewestPlays) {
  auto coin = Clip("coin", 1);
  // No frame runs in this test, so all 30 coins are still live beside the music, giving 31 voices.
  // The dump lists only the newest 20 requests, 19 coins and then the music.
  for (int i = 0; i < 30; ++i) _sound->PlayOneShot(coin);
  _music->SetMute(true);
  _music->SetClip(Clip("music", 5));
  _music->Play();
  // Paused only after the plays, since a pause would have dropped the one-shots.
  Audio::SetPaused(true);
  const nlohmann::json state = Audio::DescribeState();
  EXPECT_EQ(state["device"], false);
  EXPECT_EQ(state["paused"], true);
  EXPECT_EQ(state["applicationPaused"], false);
  EXPECT_EQ(state["lastPlayed"], "music");
  ASSERT_EQ(state["plays"].size(), 20u);
  EXPECT_EQ(state["plays"].back()["clip"], "music");
  EXPECT_EQ(state["plays"].back()["muted"], true);
  EXPECT_EQ(state["plays"].back()["oneShot"], false);
  EXPECT_EQ(state["liveVoices"], 31);
}

}  // namespace
