// EngineSound: how the play engine plays its one-shot sounds (block removal, clearing streaks) by
// clip name: through an audio source of its own with the built-in synthesised clips, or through a
// player the app installs instead (a content-delivered sound service). Unknown names are only
// recorded. The last plays are kept in a short log that tests and the state dump read.
// Main thread only; never fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

class EngineSound {
 public:
  struct Play {
    std::string Clip;
    float Volume = 1;
  };
  using Player = std::function<void(const std::string& clip, float volume)>;

  // While one lives, plays are neither heard nor logged: logic run ahead of what the player sees
  // (a replay checked before it is shown) makes no noise.
  class Silence {
   public:
    Silence() { ++_silenced; }
    ~Silence() { --_silenced; }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
  };

  static void SetPlayer(Player player) { _player = std::move(player); }
  // Plays a clip once; an empty name plays nothing.
  static void PlayOneShot(const std::string& clip, float volume = 1.0f);
  // The plays since the last ClearLog (at most the last 256).
  static const std::vector<Play>& PlayLog() { return _log; }
  static void ClearLog() { _log.clear(); }

 private:
  static inline Player _player;
  static inline std::vector<Play> _log;
  static inline int _silenced = 0;
};
