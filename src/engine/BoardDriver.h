// BoardDriver: plays the board from a script the way a finger would. It turns "drag panel:I
// tile:X,Y" (release so that the piece's anchor cell lands on tile (X, Y)), "drag panel:I stack"
// and "drag stack tile:X,Y" into a real pointer down, a run of moves over several frames and an
// up, at screen positions computed from the world positions of the slot and tile through the main
// camera, so the play engine sees exactly what a touch produces. It also writes the state of the
// record (board, panel, stack, score) as JSON. Words are checked before anything runs; problems
// come back as messages, never as exceptions. Needs a PlayEngine and a Camera in the scene.
#pragma once

#include "runtime/Input.h"
#include "runtime/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class PlayEngine;

class BoardDriver {
 public:
  // Where a drag starts and ends.
  struct DragCommand {
    bool FromStack = false;
    int Slot = 0;         // panel slot when not from the stack
    bool ToStack = false;
    int TileX = 0, TileY = 0;
  };
  using InjectPointer = std::function<void(PointerPhase phase, Vector2 screenPosition)>;
  using RunFrames = std::function<void(int frames)>;

  // Frames spent on the way from the slot to the target (longer than the 0.1 s lift-up at 60 Hz,
  // so the last moves preview the piece at full size).
  static constexpr int MoveFrames = 12;

  // Parses the words after "drag" ("panel:1", "tile:3,4"); "" or what is wrong.
  static std::string Parse(const std::vector<std::string>& words, DragCommand& out);
  // Performs the drag; "" on success, or why it cannot start (no piece in that slot, ...).
  static std::string Perform(const DragCommand& command, const InjectPointer& inject, const RunFrames& run);
  // The same, injecting through Input.
  static std::string Perform(const DragCommand& command, const RunFrames& run);

  // A drag that places a panel piece: the first slot, in order, whose piece fits somewhere, and
  // the first tile (row by row from the bottom left) where it fits; else the stacked piece when
  // only it fits. Nothing when no piece fits or no board is being played. Autoplay uses it.
  static std::optional<DragCommand> FindPlacement();

  // {"BlocksOnBoard": [...], "PiecesOnPanel": [...], "PieceInStack": ..., "Score": n}; null without
  // an engine or record.
  static nlohmann::json StateJson();
};
