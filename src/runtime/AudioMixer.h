// AudioMixer: what a sound device offers the game — the interface an audio backend (SDL_mixer in
// runtime/platform/SdlAudio) implements and registers with Audio::SetBackend. Voices are clips
// playing once or looped; a voice id is the backend's own, 0 meaning "not started". Volumes are
// final (0..1, mute already applied). Calls come from the main thread; a backend never throws
// and logs its own failures.
#pragma once

#include <cstdint>

class AudioClip;

class AudioMixer {
 public:
  using VoiceId = uint64_t;

  virtual ~AudioMixer() = default;

  // Starts a clip; a paused start waits for SetPaused(false). Answers 0 when it cannot play.
  virtual VoiceId Start(const AudioClip& clip, float volume, bool loop, bool paused) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // True while the voice sounds or is paused; false once it ended or was stopped.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Pauses or resumes every voice.
  virtual void SetPaused(bool paused) = 0;
  virtual void StopAll() = 0;
  // The clip with this id is gone; drop anything decoded for it.
  virtual void ReleaseClip(uint64_t clipId) = 0;
};
