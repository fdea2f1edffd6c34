// QuietBoardEffects: the board's fail sweep and revive wave as a player with reduced motion sees
// them. Every block crossfades between its own look and the fail look at once, over QuietMotion's
// fade times, with no sweep across the board and no growing glows: an overlay sprite with the fail
// picture sits just above the block's picture and fades in (then the block takes the fail look)
// or out (the block has its own look back underneath). The board owns the overlays (it removes
// them when it stops its effects); the timing tweens are linked to the board's node. Main thread.
#pragma once

#include "runtime/Node.h"

#include <functional>
#include <vector>

class BlockInstance;

class QuietBoardEffects {
 public:
  // Fades every block to the fail look; `done` runs once all have turned. Answers the covers.
  static std::vector<NodeRef> FadeToFail(const std::vector<BlockInstance*>& blocks, Node* link,
                                         std::function<void()> done);
  // Gives every block its own look back under its cover (a new one for a block that failed without
  // one), which fades away; `done` runs when the fade ends. Answers the covers.
  static std::vector<NodeRef> FadeBack(const std::vector<BlockInstance*>& blocks, Node* link,
                                       std::function<void()> done);
};
