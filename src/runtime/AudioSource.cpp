/*
 * Plays a clip through Audio and keeps the voice ids it gets back: one for the source's own clip
 * and a list for one-shots. Volume and mute changes are pushed to those voices by ApplyVolumes.
 * Play and PlayOneShot each log their request whether or not a voice started, and disabling or
 * destroying the source stops its voices.
 */
#include "runtime/AudioSource.h"

#include "runtime/AudioClip.h"
#include "runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace {
float SafeVolume(float volume) {
  // std::clamp would let NaN through, because its comparisons with NaN are false.
  if (std::isnan(volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}
}  // namespace

// Voice ids are left out on purpose: a copy sharing them could stop or change the original's
// sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      _clip(other._clip),
      _volume(other._volume),
      _mute(other._mute),
      _loop(other._loop),
      _playOnEnable(other._playOnEnable) {}

// The scale is clamped before multiplying, so it can only lower the volume: 0.5 with a scale of 2
// gives 0.5.
float AudioSource::AskedVolume(float scale) const { return SafeVolume(_volume * SafeVolume(scale)); }

float AudioSource::VoiceVolume(float scale) const { return _mute ? 0.0f : AskedVolume(scale); }

void AudioSource::SetVolume(float volume) {
  _volume = SafeVolume(volume);
  ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  ApplyVolumes();
}

void AudioSource::ApplyVolumes() {
  if (_voice != 0) Audio::SetVoiceVolume(_voice, VoiceVolume(1.0f));
  // Each one-shot keeps its own scale, so its volume can be worked out again from the new source
  // volume.
  for (const OneShot& shot : _oneShots) Audio::SetVoiceVolume(shot.Voice, VoiceVolume(shot.Scale));
}

void AudioSource::Play() {
  if (_voice != 0) Audio::StopVoice(_voice);
  _voice = 0;
  Audio::PlayRecord record;
  record.Clip = _clip ? _clip->Name() : "";
  record.Source = Name();
  record.Volume = AskedVolume(1.0f);
  record.Muted = _mute;
  record.OneShot = false;
  record.Loop = _loop;
  record.Frame = Time::FrameCount();
  // Pause is not checked here, unlike in PlayOneShot. With no clip or an inactive source _voice
  // stays 0, which is logged as not started.
  if (_clip && IsActiveAndEnabled()) _voice = Audio::StartVoice(_clip, VoiceVolume(1.0f), _loop);
  record.Started = _voice != 0;
  Audio::Record(std::move(record));
}

void AudioSource::Stop() {
  if (_voice != 0) Audio::StopVoice(_voice);
  _voice = 0;
  for (const OneShot& shot : _oneShots) Audio::StopVoice(shot.Voice);
  _oneShots.clear();
}

bool AudioSource::IsPlaying() const { return _voice != 0 && Audio::IsVoicePlaying(_voice); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  Audio::PlayRecord record;
  record.Clip = clip ? clip->Name() : "";
  record.Source = Name();
  record.Volume = AskedVolume(volumeScale);
  record.Muted = _mute;
  record.Frame = Time::FrameCount();
  if (clip && IsActiveAndEnabled() && !Audio::IsPaused()) {
    // Forget one-shots that ended, so the list stays as short as what is sounding.
    std::erase_if(_oneShots, [](const OneShot& shot) { return !Audio::IsVoicePlaying(shot.Voice); });
    const Audio::VoiceId voice = Audio::StartVoice(clip, VoiceVolume(volumeScale), false);
    if (voice != 0) _oneShots.push_back({voice, SafeVolume(volumeScale)});
    record.Started = voice != 0;
  }
  Audio::Record(std::move(record));
}

size_t AudioSource::PlayingOneShotCount() {
  std::erase_if(_oneShots, [](const OneShot& shot) { return !Audio::IsVoicePlaying(shot.Voice); });
  return _oneShots.size();
}

void AudioSource::OnEnable() {
  // OnDisable has stopped the earlier voice, so each enabling starts the clip from its beginning.
  if (_playOnEnable && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::OnApplicationPause(bool paused) { Audio::SetApplicationPaused(paused); }
