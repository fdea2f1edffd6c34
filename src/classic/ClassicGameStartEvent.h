// ClassicGameStartEvent: raised by the classic flow when a game starts or resumes and when the
// tutorial finishes; the score displays listen to it.
#pragma once

#include <cstdint>

struct ClassicGameStartEvent {
  int32_t Score = 0;
  bool NewGame = false;
  static void Trigger(int32_t score, bool newGame);
};
