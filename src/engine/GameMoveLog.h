// GameMoveLog: the stored log of every move of a classic or daily game, and its recorder. The log lives
// in the game record (GameInstanceData::MoveLog) and is saved with it, so a crash keeps the log and
// the board in step. Each entry is one short text:
//   "S"              a run of the game begins (new or resumed): the placement streak restarts
//   "D<a>,<b>,<c>"   the panel was dealt these shapes ("-" for an empty slot)
//   "P<slot>:<tile>:<shape>"  a placement from slot 0-2, "s" (the stack) or "?", anchor tile 10x+y
//   "K<slot>:<shape>" a piece parked on the stack from slot 0-2 ("?" when the slot is not known)
//   "R<tiles>"       a revive removed these tiles
//   "G<tiles>"       the board was set to these tiles from outside the moves (a tutorial step,
//                    a daily level's starting board)
//   "B<points>"      points from outside placements (the treasure box)
//   "T<tile>:<id>"   the next board set or placement lays a block of kind <id> on tile 10x+y;
//                    without one a tile gets a plain block (several for one tile stack bottom
//                    first). Daily games name their level's blocks and the special blocks of
//                    their pieces this way; classic games never write it
//   "X"              the log reached its bound and stops here (such a game cannot be replayed)
// Shapes are the 5 × 5 piece grid as a 25-bit hex mask (bit i = cell i filled); tiles are a
// 100-bit hex mask. The recorder keeps the board as the log last saw it so each placement's
// anchor comes from the board's change; a placement the board does not explain cuts the log.
// Records from before the log have none, and no log is started for them. A block kind is a
// content id of 1 to 48 letters, digits, '-', '_' or '.'. Main thread.
#pragma once

#include "engine/BoardBits.h"
#include "engine/ShapeMask.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameInstanceData;

class GameMoveLog {
 public:
  enum class Kind { Start, Deal, Place, Park, Revive, Bonus, Board, Cut, Block };
  // Slot value for the stack (Place) or a slot that is not known (Place, Park).
  static constexpr int StackSlot = -1;
  static constexpr int UnknownSlot = -2;
  static constexpr int MaxBonus = 1000000;
  static constexpr size_t MaxBlockIdBytes = 48;

  struct Move {
    Kind Type = Kind::Start;
    int Slot = 0;
    int Anchor = 0;                        // Place: the anchor tile; Block: the tile
    uint32_t Shape = 0;                    // Place, Park
    std::array<uint32_t, 3> Panel{};       // Deal; 0 = empty slot
    BoardBits Tiles = 0;                   // Revive, Board
    int Points = 0;                        // Bonus
    std::string BlockId;                   // Block
    bool operator==(const Move&) const = default;
  };

  static std::string Encode(const Move& move);
  // The move an entry holds; nothing with `error` saying what is wrong.
  static std::optional<Move> Decode(std::string_view entry, std::string& error);
  // A kept game's whole log as moves for a replay: "" with `moves` filled, else why it cannot be
  // replayed (no log, a damaged entry named by its number, a cut log, a log not from the start).
  static std::string DecodeForReplay(const std::vector<std::string>& log, std::vector<Move>& moves);
  // A 25-entry piece grid as its shape mask (0 for a grid of another size), and back as a
  // prepared shape (empty for 0).
  static uint32_t ShapeOf(const std::vector<std::string>& pieceShape);
  static ShapeMask MaskOf(uint32_t shape);
  // Whether a block kind can be written in a Block entry.
  static bool IsLoggableBlockId(std::string_view id);

  // Recorder. A new game (or a stored one nothing happened in yet) gets an empty log; a resumed
  // game goes on with its own, or stays without one. Both add the run's start mark.
  void Begin(GameInstanceData& game, bool newGame);
  void Deal(GameInstanceData& game, const std::array<std::optional<std::vector<std::string>>, 3>& panel);
  // After the engine placed the piece: the record's board is the board after the clears.
  // With a `plainBlockId` (daily games) every cell of the piece that is not a plain block is
  // named by a Block entry before the placement.
  void Place(GameInstanceData& game, const std::vector<std::string>& pieceShape, int slot, BoardBits clearedTiles,
             std::string_view plainBlockId = {});
  void Park(GameInstanceData& game, int slot, const std::vector<std::string>& pieceShape);
  // After the record's board lost the revive's tiles.
  void Revive(GameInstanceData& game);
  void Bonus(GameInstanceData& game, int points);
  // The board on screen before a move: when it is not the board the log holds (a tutorial step
  // laid out its own), the log takes it as a board set.
  void SyncBoard(GameInstanceData& game, BoardBits live);
  // The record's whole board as a board set with its block kinds (a daily level's start): a
  // Block entry for every block of a tile that is not a lone plain block, then the board.
  void LayBoard(GameInstanceData& game, std::string_view plainBlockId);

 private:
  void Append(GameInstanceData& game, const Move& move);
  // Ends the log with the cut mark (once).
  static void Cut(GameInstanceData& game);
  BoardBits _board = 0;
};
