// SoundClipInfor: one entry of the sound table — the id the game plays it by, the clip and its
// configured volume (kept for tools; playing by name uses full volume).
#pragma once

#include <memory>
#include <string>

class AudioClip;

struct SoundClipInfor {
  std::string id;
  std::shared_ptr<AudioClip> audioClip;
  float clipVolume = 1.0f;
};
