// Audio: the game's audio service. AudioSource components start voices through it; it hands them
// to the registered backend (AudioMixer, SDL_mixer when a device exists) or, with none, keeps
// them silently by the clock so a headless run behaves the same (a voice "plays" for its clip's
// length). It owns the global pause of all game audio: the game's own pause (full-screen ads) and
// the application's (background), either of which silences everything. Every play request is
// written to a short play log that tests and the state dump read. Main thread only; never throws.
#pragma once

#include "runtime/AudioMixer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip;

class Audio {
 public:
  using VoiceId = uint64_t;

  // One play request as asked by a source.
  struct PlayRecord {
    std::string Clip;          // clip name
    std::string Source;        // name of the asking source's node ("" when none)
    float Volume = 1;          // the volume asked (source volume times the one-shot's scale)
    bool Muted = false;        // the source was muted (the voice runs silently)
    bool OneShot = true;       // PlayOneShot rather than a source's own clip
    bool Loop = false;
    bool Started = false;      // false when dropped: audio paused (one-shots) or no clip
    uint64_t Frame = 0;
  };
  static constexpr size_t PlayLogCapacity = 256;

  // Registers the backend (not owned; nullptr goes back to silence). Voices of an earlier
  // backend end.
  static void SetBackend(AudioMixer* backend);
  static AudioMixer* Backend() { return _backend; }
  static bool HasBackend() { return _backend != nullptr; }

  // Global pause of all game audio asked by the game (ads); new one-shots are dropped while paused.
  static void SetPaused(bool paused);
  // The same for the application going to the background; AudioSource forwards the notice.
  static void SetApplicationPaused(bool paused);
  // Either pause holds.
  static bool IsPaused() { return _paused || _applicationPaused; }

  // Voices, for AudioSource. `volume` is the final one (0 for a muted source).
  static VoiceId StartVoice(const std::shared_ptr<AudioClip>& clip, float volume, bool loop);
  static void SetVoiceVolume(VoiceId voice, float volume);
  static void StopVoice(VoiceId voice);
  static bool IsVoicePlaying(VoiceId voice);
  // Voices not yet known to have ended.
  static size_t LiveVoiceCount();

  // The play log, oldest first (the last PlayLogCapacity requests).
  static void Record(PlayRecord record);
  static const std::vector<PlayRecord>& PlayLog() { return _log; }
  // Name of the clip of the newest request that started, "" when none.
  static std::string LastPlayedClip();
  // How many started requests used this clip name.
  static size_t CountPlays(const std::string& clip);
  static void ClearPlayLog() { _log.clear(); }
  // The audio part of the state dump: device, pauses, live voices, the newest plays.
  static nlohmann::json DescribeState();

  // Called by ~AudioClip.
  static void ReleaseClip(uint64_t clipId);
  // Stops every voice, clears the log and both pauses (between tests). Keeps the backend.
  static void Reset();

 private:
  struct Voice {
    VoiceId Id = 0;
    std::shared_ptr<AudioClip> Clip;
    AudioMixer::VoiceId BackendVoice = 0;
    uint64_t BackendEpoch = 0;
    bool Loop = false;
    double StartedAt = 0;        // real time
    double PausedAtStart = 0;    // paused seconds so far when it started
  };
  static void ApplyPause(bool wasPaused);
  static double PausedSeconds();
  static bool IsAlive(const Voice& voice);
  static Voice* Find(VoiceId voice);
  static void Prune();

  static inline AudioMixer* _backend = nullptr;
  static inline uint64_t _backendEpoch = 1;
  static inline bool _paused = false;
  static inline bool _applicationPaused = false;
  static inline double _pausedTotal = 0;
  static inline double _pauseBegan = 0;
  static inline VoiceId _nextVoice = 1;
  static inline std::vector<Voice> _voices;
  static inline std::vector<PlayRecord> _log;
};
