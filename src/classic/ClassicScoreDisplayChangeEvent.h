// ClassicScoreDisplayChangeEvent: raised by the classic flow after every change of the score; the
// score displays count up to it.
#pragma once

#include <cstdint>

struct ClassicScoreDisplayChangeEvent {
  int32_t Score = 0;
  bool UseAnimation = true;
  static void Trigger(int32_t score, bool useAnimation);
};
