/*
 * Chooses moves by trying every legal placement on bitboards, and can play a whole game that way.
 * Place works out what a placement clears, IsolatedHoles rates the board left behind, and
 * BestPlacement finds the best spot for one piece. ChooseMove compares those results across the
 * panel and the stack. PlayWholeGame repeats this with its own board, panel and score, dealing new
 * pieces whenever the panel is empty.
 */
#include "classic/ClassicBotPlayer.h"

#include "engine/BoardBits.h"
#include "engine/EngineSound.h"
#include "engine/GameConstants.h"
#include "engine/GameInstanceData.h"
#include "engine/GameUtils.h"
#include "engine/ShapeMask.h"
#include "engine/StreakCounter.h"

#include <limits>

namespace {
// The lines a placement completes and the board after they clear.
struct Outcome {
  BoardBits After = 0;
  int ClearedTiles = 0;
};

Outcome Place(BoardBits board, BoardBits cells) {
  BoardBits bits = board | cells;
  // Full lines are collected before anything is removed, so a crossing row and column both count.
  // Their shared cell is one bit, so such a pair clears 10 + 10 - 1 = 19 tiles.
  BoardBits full = 0;
  for (int i = 0; i < board_bits::Side; ++i) {
    if ((bits & board_bits::RowMask(i)) == board_bits::RowMask(i)) full |= board_bits::RowMask(i);
    if ((bits & board_bits::ColumnMask(i)) == board_bits::ColumnMask(i)) full |= board_bits::ColumnMask(i);
  }
  return {bits & ~full, board_bits::PopCount(full)};
}

// Free tiles whose four neighbours are all taken or off the board: holes few shapes can fill.
int IsolatedHoles(BoardBits occupied) {
  using namespace board_bits;
  const BoardBits free = ~occupied & AllCells;
  // A free neighbour to the left (k - 1), right (k + 1), below (k - 10) or above (k + 10).
  const BoardBits left = (free << 1) & ~ColumnMask(0);
  // The column masks stop a shift from wrapping into the next row: without them free tile 10 would
  // pass for the right neighbour of tile 9.
  const BoardBits right = (free >> 1) & ~ColumnMask(Side - 1);
  const BoardBits below = (free << Side) & AllCells;
  const BoardBits above = free >> Side;
  // All free tiles minus those with a free neighbour; an empty board gives 100 - 100 = 0.
  return PopCount(free) - PopCount(free & (left | right | below | above));
}

struct Scored {
  // These defaults lose to any real placement, since clearing nothing still scores 0. An Anchor
  // still at -1 means the piece fits nowhere.
  int Cleared = -1;
  int Holes = std::numeric_limits<int>::max();
  int Anchor = -1;
};

Scored BestPlacement(const Bitboard& board, const PieceInfo& piece) {
  const ShapeMask shape = ShapeMask::FromPieceShape(piece.PieceShape);
  BoardBits anchors = board.LegalAnchors(shape);
  Scored best;
  for (int anchor = 0; anchor < board_bits::CellCount && anchors != 0; ++anchor) {
    if (((anchors >> anchor) & 1) == 0) continue;
    // Dropping each visited anchor lets the loop end as soon as none are left.
    anchors &= ~(board_bits::One << anchor);
    Outcome outcome = Place(board.Bits(), shape.Cells() << anchor);
    const int holes = IsolatedHoles(outcome.After);
    // More cleared tiles win, then fewer holes. On a full tie the lowest anchor stays.
    if (outcome.ClearedTiles > best.Cleared || (outcome.ClearedTiles == best.Cleared && holes < best.Holes)) {
      best = {outcome.ClearedTiles, holes, anchor};
    }
  }
  return best;
}
}  // namespace

std::optional<ClassicBotPlayer::Move> ClassicBotPlayer::ChooseMove(const Bitboard& board, const Panel& panel,
                                                                  const std::optional<PieceInfo>& stack) {
  std::optional<Move> chosen;
  Scored best;
  auto consider = [&](const PieceInfo& piece, bool fromStack, int slot) {
    Scored scored = BestPlacement(board, piece);
    if (scored.Anchor < 0) return;
    // The same order as in BestPlacement. Strict comparisons keep the earlier candidate on a tie,
    // so lower slots come first and the stack piece last.
    if (!chosen || scored.Cleared > best.Cleared || (scored.Cleared == best.Cleared && scored.Holes < best.Holes)) {
      best = scored;
      chosen = Move{fromStack, slot, false, scored.Anchor};
    }
  };
  for (int slot = 0; slot < 3; ++slot) {
    if (panel[static_cast<size_t>(slot)]) consider(*panel[static_cast<size_t>(slot)], false, slot);
  }
  if (stack) consider(*stack, true, 0);
  // Parking needs an empty stack: if it holds a piece and nothing fits, the answer is no move.
  // Otherwise the first filled slot is parked.
  if (chosen || stack) return chosen;
  for (int slot = 0; slot < 3; ++slot) {
    if (panel[static_cast<size_t>(slot)]) return Move{false, slot, true, 0};
  }
  return std::nullopt;
}

ClassicBotPlayer::GameResult ClassicBotPlayer::PlayWholeGame(ClassicPieceGenerator::Strategy strategy,
                                                            int maxPlacements) {
  GameInstanceData game;
  game.PieceShapeProbabilityPresetName = "Default";
  Bitboard board;
  Panel panel;
  std::optional<PieceInfo> stack;
  GameResult result;
  StreakCounter streak([&](int count) { game.AddScore(GameUtils::GetStreakScore(count)); });
  // Copies occupancy into the game data handed to the generator. It runs only before a deal, so
  // BlocksOnBoard lags behind `board` in between.
  auto syncBoard = [&] {
    for (int k = 0; k < board_bits::CellCount; ++k) {
      game.BlocksOnBoard[static_cast<size_t>(k)] = board.IsOccupied(k / 10, k % 10) ? "x" : "";
    }
  };
  while (result.Placements < maxPlacements) {
    if (!panel[0] && !panel[1] && !panel[2]) {
      syncBoard();
      ClassicPieceGenerator::PieceList pieces = ClassicPieceGenerator(game, board).Generate(strategy, 3);
      for (size_t i = 0; i < 3 && i < pieces.size(); ++i) panel[i] = pieces[i];
      // A deal that brings no pieces ends the game, even if the stack still holds one.
      if (!panel[0] && !panel[1] && !panel[2]) break;
    }
    std::optional<Move> move = ChooseMove(board, panel, stack);
    if (!move) break;
    if (move->ToStack) {
      stack = panel[static_cast<size_t>(move->Slot)];
      panel[static_cast<size_t>(move->Slot)].reset();
      // Parking is not a placement and scores nothing. It cannot repeat endlessly, because
      // ChooseMove does not park again while the stack is full.
      continue;
    }
    // A reference, so the reset further down empties the very slot or stack the piece came from.
    std::optional<PieceInfo>& source = move->FromStack ? stack : panel[static_cast<size_t>(move->Slot)];
    const ShapeMask shape = ShapeMask::FromPieceShape(source->PieceShape);
    Outcome outcome = Place(board.Bits(), shape.Cells() << move->Anchor);
    board = Bitboard(outcome.After);
    int points = shape.CellCount() * GameConstants::BlockPlacementScore;
    const int lines = GameUtils::LinesForRecordCount(static_cast<size_t>(outcome.ClearedTiles));
    if (outcome.ClearedTiles > 0) {
      const int multiplier = lines >= GameConstants::ComboDestroyMinLines ? GameConstants::ComboMultiplier : 1;
      // The multiplier applies to the cleared tiles only, not to the points for placing the piece.
      points += outcome.ClearedTiles * GameConstants::BlockDestroyScore * multiplier;
    }
    game.AddScore(points);
    result.Lines += lines;
    ++result.Placements;
    source.reset();
    // Called for placements without a clear too, so the counter sees every turn; streak points
    // arrive through the callback given above.
    streak.AddPlacePieceCount(outcome.ClearedTiles > 0);
  }
  // The streak's clearing sounds are not heard here.
  EngineSound::ClearLog();
  result.Score = game.Score;
  return result;
}
