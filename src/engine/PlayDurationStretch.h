// PlayDurationStretch: the time a game is played, measured in stretches. Open notes the moment
// play resumed (time pattern); Close adds the whole seconds since then (fraction dropped) to the
// record's PlayDuration and answers whether the record changed. A clock set back adds nothing,
// and the total is held at the largest int. Both modes use it from their engine pause and resume
// hooks. Plain value; main thread.
#pragma once

#include <string>

class GameInstanceData;

class PlayDurationStretch {
 public:
  void Open();
  // Nothing (false) when no stretch is open or there is no record; the stretch is closed either way.
  bool Close(GameInstanceData* game);
  bool IsOpen() const { return !_start.empty(); }
  const std::string& Start() const { return _start; }

 private:
  std::string _start;
};
