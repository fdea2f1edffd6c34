/*
 * Plays drags on the running game through pointer input, and finds moves to play. Parse turns two
 * words into a DragCommand, and Perform turns a command into screen points and feeds a press,
 * moves and a release, running frames between them. FindPlacement builds a command of the same
 * kind from the shown board, ready for Perform. Parse and Perform answer an empty string on
 * success and a message otherwise.
 */
#include "engine/BoardDriver.h"

#include "engine/GameInstanceData.h"
#include "engine/PlayEngine.h"
#include "runtime/Camera.h"
#include "runtime/Node.h"

#include <cmath>
#include <utility>

namespace {
bool ParseInt(const std::string& text, int& out) {
  // Three digits at most keeps std::stoi from overflowing. Signs are refused as non-digits, so
  // callers need to check only the upper bound.
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::stoi(text);
  return true;
}

PlayEnginePiece* HandleOf(PieceInstance* piece) {
  return piece ? piece->GetNode().GetComponent<PlayEnginePiece>() : nullptr;
}
}  // namespace

std::string BoardDriver::Parse(const std::vector<std::string>& words, DragCommand& out) {
  const std::string usage = "expected 'drag panel:I tile:X,Y', 'drag panel:I stack' or 'drag stack tile:X,Y'";
  if (words.size() != 2) return usage;
  // Filled locally and copied out at the end, so a command that fails half way leaves the caller's
  // value untouched.
  DragCommand command;
  if (words[0] == "stack") {
    command.FromStack = true;
  } else if (words[0].rfind("panel:", 0) == 0) {
    if (!ParseInt(words[0].substr(6), command.Slot) || command.Slot > 2) return "panel slot must be 0, 1 or 2";
  } else {
    return usage;
  }
  if (words[1] == "stack") {
    if (command.FromStack) return "a drag from the stack must end on a tile";
    command.ToStack = true;
  } else if (words[1].rfind("tile:", 0) == 0) {
    std::string coordinates = words[1].substr(5);
    // Splits at the first comma; in "3,4,5" the second part is "4,5", which ParseInt refuses.
    size_t comma = coordinates.find(',');
    if (comma == std::string::npos || !ParseInt(coordinates.substr(0, comma), command.TileX) ||
        !ParseInt(coordinates.substr(comma + 1), command.TileY) || command.TileX > 9 || command.TileY > 9) {
      return "tile must be X,Y with both from 0 to 9";
    }
  } else {
    return usage;
  }
  out = command;
  return "";
}

// An empty answer means the whole gesture was played, not that the game accepted the placement.
std::string BoardDriver::Perform(const DragCommand& command, const InjectPointer& inject, const RunFrames& run) {
  PlayEngine* engine = PlayEngine::Instance();
  Camera* camera = Camera::Main();
  if (!engine || !camera) return "no board is being played";
  PieceInstance* piece = command.FromStack ? engine->StackPiece() : engine->PanelPiece(command.Slot);
  PlayEnginePiece* handle = HandleOf(piece);
  if (!handle) {
    return command.FromStack ? "the stack is empty" : "panel slot " + std::to_string(command.Slot) + " is empty";
  }
  // Where the held piece's centre must end up.
  Vector3 centre;
  if (command.ToStack) {
    Node* stack = engine->GetConfig().StackContainer;
    if (!stack) return "this board has no stack";
    centre = stack->Position();
  } else {
    BoardInstance* board = engine->Board();
    if (!board) return "no board is being played";
    const auto& flags = piece->ShapeFlags();
    // The anchor is the first filled cell, and the command's tile is where that cell lands.
    // FindPlacement picks its anchor the same way, and the two must stay in step.
    int anchor = 0;
    while (anchor < ShapeCellCount && !flags[anchor]) ++anchor;
    BlockInstance* anchorBlock = anchor < ShapeCellCount ? piece->Blocks()[anchor] : nullptr;
    if (!anchorBlock) return "the piece has no anchor block";
    // A held piece has scale 100 inside its container, which is one block per world unit when the
    // container keeps the usual hundredth scale.
    Node* parent = piece->GetNode().Parent();
    float heldScale = (parent ? parent->LossyScale().x : 1.0f) * static_cast<float>(PieceScaleType::Original);
    // Steps back from the tile by the anchor's offset. With a held scale of 1 and an anchor at
    // local x -1, the centre goes one unit to the right of the tile.
    centre = board->GetTilePosition(command.TileX, command.TileY) - anchorBlock->GetNode().LocalPosition() * heldScale;
  }
  Vector2 start = camera->WorldToScreenPoint(piece->GetNode().Position());
  // The held piece rides above the pointer by HeldLift, so the pointer must end that much below
  // the wanted centre.
  Vector2 end = camera->WorldToScreenPoint({centre.x, centre.y - engine->HeldLift(*handle), 0});
  inject(PointerPhase::Down, start);
  // One frame after each event lets the game handle it before the next arrives.
  run(1);
  for (int i = 1; i <= MoveFrames; ++i) {
    // Reaches exactly 1 on the last step, so the pointer is already at the end point a frame
    // before the release. The cast avoids integer division, which would give 0 until then.
    float t = static_cast<float>(i) / MoveFrames;
    inject(PointerPhase::Move, start + (end - start) * t);
    run(1);
  }
  inject(PointerPhase::Up, end);
  run(1);
  return "";
}

std::optional<BoardDriver::DragCommand> BoardDriver::FindPlacement() {
  PlayEngine* engine = PlayEngine::Instance();
  if (!engine || !engine->GetConfig().GameInstanceData) return std::nullopt;
  // The board the player sees: a mode may show a board its record does not hold yet (the
  // tutorial's last board until the first placement after it).
  const std::vector<std::string> board = engine->Board() != nullptr ? engine->Board()->GetBlocksOnBoard()
                                                                    : engine->GetConfig().GameInstanceData->BlocksOnBoard;
  // The fit test indexes tiles up to 99, so a board of another size is turned away here.
  if (board.size() != 100) return std::nullopt;
  // The first tile (row by row from the bottom left) where the piece's anchor cell can land.
  auto tileFor = [&board](const PieceInstance* piece) -> std::optional<std::pair<int, int>> {
    if (!piece) return std::nullopt;
    const auto flags = piece->ShapeFlags();
    int anchor = 0;
    while (anchor < ShapeCellCount && !flags[anchor]) ++anchor;
    // A piece without filled cells would otherwise fit on every tile.
    if (anchor == ShapeCellCount) return std::nullopt;
    // Cell k sits k / 5 rows and k % 5 columns from the grid's corner; rows are board x.
    auto fitsAt = [&](int x, int y) {
      for (int cell = 0; cell < ShapeCellCount; ++cell) {
        if (!flags[cell]) continue;
        // Offsets are taken from the anchor. With the anchor at cell 7 (row 1, column 2) on tile
        // (4, 4), cell 11 (row 2, column 1) falls on tile (5, 3).
        const int tileX = x + cell / 5 - anchor / 5;
        const int tileY = y + cell % 5 - anchor % 5;
        // The range tests come first, so the board is never indexed outside its 100 tiles.
        if (tileX < 0 || tileX > 9 || tileY < 0 || tileY > 9 || !board[tileX * 10 + tileY].empty()) return false;
      }
      return true;
    };
    for (int x = 0; x < 10; ++x) {
      for (int y = 0; y < 10; ++y) {
        if (fitsAt(x, y)) return std::pair{x, y};
      }
    }
    return std::nullopt;
  };
  // The first slot with a fitting tile wins; placements are not compared for score.
  for (int slot = 0; slot < 3; ++slot) {
    if (auto tile = tileFor(engine->PanelPiece(slot))) return DragCommand{false, slot, false, tile->first, tile->second};
  }
  // Only the parked piece fits: a player would play it rather than stop.
  if (engine->GetConfig().EnableStack) {
    if (auto tile = tileFor(engine->StackPiece())) return DragCommand{true, 0, false, tile->first, tile->second};
  }
  return std::nullopt;
}

std::string BoardDriver::Perform(const DragCommand& command, const RunFrames& run) {
  return Perform(command, [](PointerPhase phase, Vector2 position) { Input::InjectPointer(phase, position); }, run);
}

// Answers a JSON null when there is no engine or record. The board here comes from the record, so
// it can differ from the shown board that FindPlacement searches.
nlohmann::json BoardDriver::StateJson() {
  PlayEngine* engine = PlayEngine::Instance();
  if (!engine || !engine->GetConfig().GameInstanceData) return nullptr;
  nlohmann::json record = engine->GetConfig().GameInstanceData->ToJson();
  return nlohmann::json{{"BlocksOnBoard", record["BlocksOnBoard"]},
                        {"PiecesOnPanel", record["PiecesOnPanel"]},
                        {"PieceInStack", record["PieceInStack"]},
                        {"Score", record["Score"]},
                        {"Playing", engine->IsPlaying()}};
}
