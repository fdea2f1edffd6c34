// SdlAudio: the SDL_mixer backend of Audio. Open() opens the sound device and registers it as
// the game's mixer; clips are turned into mixer chunks on their first play (synthesised clips
// through an in-memory WAV, file clips by SDL_mixer's decoders) and kept until the clip goes.
// Every voice is a mixer channel; more channels are added when all are busy. Without a device
// (headless runs, CI, a driver that fails) Open answers false after one information line and the
// game carries on silently through Audio; SDL_AUDIODRIVER=dummy opens a device that mixes and
// discards, so everything runs as with sound. A clip that cannot be decoded is logged once and
// plays nothing. Main thread only; never throws.
#pragma once

#include "runtime/AudioMixer.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

class SdlAudio : public AudioMixer {
 public:
  static constexpr int Frequency = 44100;

  // Opens the device and registers with Audio; true when sound will be heard (or, with the
  // dummy driver, mixed). Calling it again while open answers true.
  static bool Open();
  // Unregisters, stops every voice and closes the device.
  static void Close();
  static bool IsRunning() { return _instance != nullptr; }
  // The running backend, or nullptr.
  static SdlAudio* Instance() { return _instance; }

  VoiceId Start(const AudioClip& clip, float volume, bool loop, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetPaused(bool paused) override;
  void StopAll() override;
  void ReleaseClip(uint64_t clipId) override;

  // Mixer channels allocated now.
  int ChannelCount() const { return static_cast<int>(_generations.size()); }
  // Chunks decoded and cached.
  size_t CachedClipCount() const { return _chunks.size(); }

 private:
  SdlAudio();
  ~SdlAudio() override;
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  int PlayOnFreeChannel(Mix_Chunk* chunk, bool loop);
  // Voice ids pack the channel and how many times it was started, so an old id never stops the
  // sound that reused its channel.
  static VoiceId MakeVoice(int channel, uint64_t generation) { return (generation << 16) | static_cast<uint64_t>(channel); }
  bool Resolve(VoiceId voice, int& channel) const;

  static inline SdlAudio* _instance = nullptr;
  std::unordered_map<uint64_t, Mix_Chunk*> _chunks;  // by clip id; nullptr: could not decode
  std::vector<uint64_t> _generations;                // per channel
};
