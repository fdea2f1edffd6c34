/*
 * Plays one-shot sounds through one audio source and music through another, each with its own mute
 * flag. Awake makes the sources that the scene did not set, and Start applies the mute flags and
 * then starts the music. Playing by id searches soundClipInfors from the front and takes the first
 * entry that has a clip. After a mute setting changes, MuteSource has to be called for the source
 * to follow it.
 */
#include "ui/sounds/SoundManager.h"

#include "runtime/AudioClip.h"
#include "runtime/AudioSource.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/SynthClips.h"
#include "ui/sounds/GameSetting.h"
#include "ui/sounds/GameSounds.h"

std::vector<SoundClipInfor> SoundManager::DefaultTable() {
  std::vector<SoundClipInfor> table;
  for (const std::string& name : SynthClips::Names()) {
    if (name == "music_loop") continue;  // music, not a one-shot
    table.push_back({name, SynthClips::Get(name), 1.0f});
  }
  // These come after the catalogue, so if both lists held the same id, the catalogue's clip would
  // be played.
  for (const std::string& name : GameSounds::Names()) table.push_back({name, GameSounds::Get(name), 1.0f});
  return table;
}

std::shared_ptr<AudioClip> SoundManager::DefaultMusic() { return SynthClips::Get("music_loop"); }

void SoundManager::Awake() {
  SingletonComponent<SoundManager>::Awake();
  // A source set beforehand is kept as it is; only a missing one gets a child node of its own.
  if (musicSource == nullptr) {
    musicSource = GetNode().CreateChild("MusicSource")->AddComponent<AudioSource>();
    musicSource->SetLoop(true);
  }
  if (soundSource == nullptr) soundSource = GetNode().CreateChild("SoundSource")->AddComponent<AudioSource>();
}

void SoundManager::Start() {
  // Both flags are applied before Play, so muted music is not heard for a moment at the start.
  MuteSource(true);
  MuteSource(false);
  // Music that already plays is left alone rather than started over.
  if (musicSource != nullptr && musicSource->Clip() != nullptr && !musicSource->IsPlaying()) {
    musicSource->SetLoop(true);
    musicSource->Play();
  }
}

bool SoundManager::HasSound(const std::string& id) const {
  for (const SoundClipInfor& entry : soundClipInfors) {
    if (entry.id == id && entry.audioClip != nullptr) return true;
  }
  return false;
}

bool SoundManager::SoundPlayOneShot(const std::string& nameSound) {
  for (const SoundClipInfor& entry : soundClipInfors) {
    if (entry.id == nameSound && entry.audioClip != nullptr) {
      if (soundSource != nullptr) soundSource->PlayOneShot(entry.audioClip, 1.0f);
      // True means that the entry exists, not that it is heard: a muted or missing source gives
      // true as well.
      return true;
    }
  }
  Log::Warning("[SoundManager] No sound with the id {}", nameSound);
  return false;
}

void SoundManager::SoundPlayOneShot(const std::shared_ptr<AudioClip>& clip, float clipVolume) {
  CHECK_OR_RETURN_VOID(clip != nullptr, "SoundManager: Can not play audio values null.");
  SoundPlayOneShot(clip, soundSource, clipVolume);
}

void SoundManager::SoundPlayOneShot(const std::shared_ptr<AudioClip>& clip, AudioSource* source, float clipVolume) {
  if (clip == nullptr || source == nullptr) return;
  // Written as a negated range test so that NaN, which fails both comparisons, also becomes 1.
  // Values are not clamped: -0.2 gives 1, not 0.
  if (!(clipVolume >= 0 && clipVolume <= 1)) clipVolume = 1;
  source->PlayOneShot(clip, clipVolume);
}

void SoundManager::MuteSource(bool sound) {
  if (sound) {
    if (soundSource != nullptr) soundSource->SetMute(GameSetting::MuteSound());
  } else {
    if (musicSource != nullptr) musicSource->SetMute(GameSetting::MuteMusic());
  }
}
