// SoundManager: the sound service. Plays one-shot clips by table id ("block_place", "Button",
// ...) on its sound source, and owns the music source; both follow the mute flags of GameSetting
// (applied at Start and by MuteSource). A music clip set on the music source loops from Start
// (silently while music is muted, so unmuting picks it up where it is). The table (soundClipInfors) is scene data; DefaultTable()
// gives the game's synthesised clips. An unknown name plays nothing, logs
// "[SoundManager] No sound with the id <name>" and answers false. Scene singleton; main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "ui/sounds/SoundClipInfor.h"

#include <memory>
#include <string>
#include <vector>

class AudioClip;
class AudioSource;

class SoundManager : public SingletonComponent<SoundManager> {
 public:
  std::vector<SoundClipInfor> soundClipInfors;
  AudioSource* musicSource = nullptr;
  AudioSource* soundSource = nullptr;

  // Every synthesised clip of the game (the runtime's catalogue and the UI's own), volume 1.
  static std::vector<SoundClipInfor> DefaultTable();
  // The game's synthesised music loop.
  static std::shared_ptr<AudioClip> DefaultMusic();

  // Plays the entry `nameSound` once at full volume; false (logged) when there is none.
  bool SoundPlayOneShot(const std::string& nameSound);
  // Plays a clip once on the sound source; a missing clip logs
  // "SoundManager: Can not play audio values null." and plays nothing.
  void SoundPlayOneShot(const std::shared_ptr<AudioClip>& clip, float clipVolume);
  // Plays on a given source; a missing clip or source plays nothing; a volume outside 0..1 becomes 1.
  void SoundPlayOneShot(const std::shared_ptr<AudioClip>& clip, AudioSource* source, float clipVolume);
  void ButtonClickedSound() { SoundPlayOneShot("Button"); }
  // true: the sound source follows muteSound; false: the music source follows muteMusic.
  void MuteSource(bool sound);
  bool HasSound(const std::string& id) const;

  void Awake() override;
  void Start() override;
};
