// ClassicAutoplay: the classic screen's share of the script's `autoplay`, a tireless player: each
// tutorial step played where its hand points (waiting for the step to finish), then the greedy
// bot's move (ClassicBotPlayer, the stack included) on the board the engine shows, the revive
// offer declined, and a new game started from the game-over popup once its button takes presses.
// Acts through the same pointer drags and button presses a finger produces. Main thread; without
// a classic scene it does nothing.
#pragma once

#include "engine/BoardDriver.h"

#include <string>

class ClassicAutoplay {
 public:
  enum class Outcome { None, Acted, Waiting, Failed };
  // Performs one move, running frames through `run`. None without a classic game; Waiting when
  // it has no move now (nothing fits and the no-space sweep plays, a popup rolls in: the caller
  // runs frames and must not tap); Failed with `problem` set when a drag could not start or a
  // tutorial step did not end.
  static Outcome Act(const BoardDriver::RunFrames& run, std::string& problem);
};
