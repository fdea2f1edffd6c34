// AudioSource: a component that plays sound through Audio — its own clip (Play/Stop, looped for
// music) and any number of overlapping one-shots (PlayOneShot). Mute keeps voices running
// silently, so unmuting music resumes it where it is; volume and mute apply to voices already
// playing. One-shots asked while game audio is paused are dropped (they would all burst out on
// resume); Play while paused starts paused. Switching the source off stops its voices. Every
// request goes to the play log (Audio::PlayLog). A missing clip plays nothing. Main thread only.
#pragma once

#include "runtime/Audio.h"
#include "runtime/Component.h"

#include <memory>
#include <vector>

class AudioClip;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // Copies the settings only; a copy plays nothing until asked.
  AudioSource(const AudioSource& other);

  const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
  // Sets the source's own clip; a clip playing now keeps playing until Play or Stop.
  void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
  float Volume() const { return _volume; }
  // 0..1 (out-of-range values are clamped, NaN counts as 0); applies to voices already playing.
  void SetVolume(float volume);
  bool IsMuted() const { return _mute; }
  void SetMute(bool mute);
  bool IsLooping() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  bool PlaysOnEnable() const { return _playOnEnable; }
  // Plays the own clip whenever the source is switched on (music).
  void SetPlayOnEnable(bool play) { _playOnEnable = play; }

  // (Re)starts the own clip from the beginning.
  void Play();
  // Stops the own clip and every one-shot of this source.
  void Stop();
  // Whether the own clip is playing (paused audio counts as playing).
  bool IsPlaying() const;
  // Plays a clip once over whatever else plays; the voice's volume is Volume() × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // One-shots of this source still sounding.
  size_t PlayingOneShotCount();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The application's background notice pauses all game audio.
  void OnApplicationPause(bool paused) override;

 private:
  float AskedVolume(float scale) const;
  float VoiceVolume(float scale) const;
  void ApplyVolumes();

  std::shared_ptr<AudioClip> _clip;
  float _volume = 1;
  bool _mute = false;
  bool _loop = false;
  bool _playOnEnable = false;
  Audio::VoiceId _voice = 0;
  struct OneShot {
    Audio::VoiceId Voice;
    float Scale;
  };
  std::vector<OneShot> _oneShots;
};
