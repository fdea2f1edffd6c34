/*
 * Checks the sound service through the log that Audio keeps of plays, so nothing has to be heard.
 * The fixture points saved settings at a temporary folder of its own, which gives the first-start
 * state: music muted, sound on. Playing goes from a name through the service's clip table to a
 * source, or straight from a clip; muting goes from GameSetting and MuteSource to the two sources.
 * The clips themselves are measured from their samples.
 */
#include "runtime/Audio.h"
#include "runtime/AudioClip.h"
#include "runtime/AudioSource.h"
#include "runtime/ClipSynth.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "support/TestSupport.h"
#include "ui/sounds/GameSetting.h"
#include "ui/sounds/GameSounds.h"
#include "ui/sounds/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace {
class SoundManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Order matters here: the folder is set before the preferences are read again, and the loaded
    // settings are dropped before SoundManager's first frame, or values from an earlier test could
    // decide what is muted.
    SaveFile::SetBaseFolder(_dir.Path());
    PreferenceStore::Reload();
    GameSetting::Reset();
    Audio::Reset();
    _sound = Root().CreateChild("Sound")->AddComponent<SoundManager>();
    _sound->soundClipInfors = SoundManager::DefaultTable();
    Step();
  }
  void TearDown() override {
    GameSetting::Reset();
    RuntimeTest::TearDown();
  }

  TempDir _dir;
  SoundManager* _sound = nullptr;
};

TEST_F(SoundManagerTest, TheGameIdsExistAndSoundLikeSomething) {
  for (const char* id : {"block_place", "block_miss", "gameOver", "Revive", "ButtonPopup", "Button", "popup_open",
                         "good_job", "no_space", "new_record", "streak_rise"}) {
    auto found = std::find_if(_sound->soundClipInfors.begin(), _sound->soundClipInfors.end(),
                              [&](const SoundClipInfor& entry) { return entry.id == id; });
    ASSERT_NE(found, _sound->soundClipInfors.end()) << id;
    const auto& samples = found->audioClip->Samples();
    ASSERT_FALSE(samples.empty()) << id;
    // Summed as double because a full-scale sample squares to about 1.07e9, and an int would
    // overflow at the third one.
    double energy = 0;
    int peak = 0;
    for (int16_t s : samples) {
      energy += static_cast<double>(s) * s;
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = std::sqrt(energy / samples.size());
    EXPECT_GT(rms, 300.0) << id << " is nearly silent";
    EXPECT_LT(peak, 32700) << id << " clips";
    EXPECT_LT(std::abs(samples.front()) + std::abs(samples.back()), 200) << id << " clicks at an edge";
  }
}

TEST_F(SoundManagerTest, PlayByNamePlaysOnceOnTheSoundSource) {
  EXPECT_TRUE(_sound->SoundPlayOneShot("block_place"));
  EXPECT_EQ(Audio::CountPlays("block_place"), 1u);
  EXPECT_EQ(Audio::PlayLog().back().Source, "SoundSource");
  _sound->ButtonClickedSound();
  EXPECT_EQ(Audio::LastPlayedClip(), "Button");
}

TEST_F(SoundManagerTest, UnknownNamePlaysNothingAndReportsIt) {
  const size_t before = Audio::PlayLog().size();
  LogCapture log;
  EXPECT_FALSE(_sound->SoundPlayOneShot("no_such_clip"));
  EXPECT_TRUE(log.Contains("no_such_clip"));
  EXPECT_EQ(Audio::PlayLog().size(), before);
}

TEST_F(SoundManagerTest, ClipFormsGuardNullClipsAndVolumes) {
  LogCapture log;
  _sound->SoundPlayOneShot(nullptr, 0.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SoundManager: Can not play audio values null."));
  log.Clear();
  _sound->SoundPlayOneShot(nullptr, _sound->soundSource, 0.5f);
  // A null clip is an error in the form without a source, but the form that takes a source skips
  // it quietly.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  auto clip = GameSounds::Get("confirm");
  // An unusable volume turns into full volume, not into the nearest limit: -1 plays at 1, not at
  // 0.
  for (float volume : {2.0f, -1.0f, NAN}) {
    _sound->SoundPlayOneShot(clip, _sound->soundSource, volume);
    EXPECT_FLOAT_EQ(Audio::PlayLog().back().Volume, 1.0f) << volume;
  }
  _sound->SoundPlayOneShot(clip, _sound->soundSource, 0.4f);
  EXPECT_FLOAT_EQ(Audio::PlayLog().back().Volume, 0.4f);
}

TEST_F(SoundManagerTest, SourcesFollowTheSettings) {
  // First start: music muted, sound on.
  EXPECT_TRUE(_sound->musicSource->IsMuted());
  EXPECT_FALSE(_sound->soundSource->IsMuted());
  GameSetting::SetMuteSound(true);
  _sound->MuteSource(true);
  EXPECT_TRUE(_sound->soundSource->IsMuted());
  EXPECT_TRUE(_sound->musicSource->IsMuted());
  GameSetting::SetMuteMusic(false);
  _sound->MuteSource(false);
  EXPECT_FALSE(_sound->musicSource->IsMuted());
}

TEST_F(SoundManagerTest, MusicLoopsSilentlyUntilUnmuted) {
  auto* music = Root().CreateChild("Music")->AddComponent<SoundManager>();  // a second scene's service
  music->musicSource->SetClip(SoundManager::DefaultMusic());
  Step();
  // A muted source still plays, so unmuting below lets the running music be heard without starting
  // it again.
  EXPECT_TRUE(music->musicSource->IsPlaying());
  EXPECT_TRUE(music->musicSource->IsMuted());
  EXPECT_TRUE(music->musicSource->IsLooping());
  GameSetting::SetMuteMusic(false);
  music->MuteSource(false);
  EXPECT_FALSE(music->musicSource->IsMuted());
  EXPECT_TRUE(music->musicSource->IsPlaying());
}

TEST(GameSoundsCatalogue, UnknownNamesHaveNoClip) {
  ClipSynth synth;
  EXPECT_FALSE(GameSounds::Describe("nothing", synth));
  EXPECT_EQ(GameSounds::Get("nothing"), nullptr);
  // Both calls must give the same clip, so a name's clip is shared between its users rather than
  // made anew.
  EXPECT_EQ(GameSounds::Get("good_job"), GameSounds::Get("good_job"));
}
}  // namespace
