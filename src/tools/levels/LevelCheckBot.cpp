/*
 * Plays a level the way a careful player would, to find out whether it can be completed within a
 * number of placements. Check repeats Play over consecutive seeds and gives up at the first run
 * that fails; FormatProblem examines the level's data without playing it. Play turns the board and
 * pieces into small numbered cells, then keeps dealing a panel of three, trying each offered piece
 * on each tile, and making the placement with the best board value. Each run starts by seeding the
 * shared random generator, so the same level, seed and definitions give the same game.
 */
#include "tools/levels/LevelCheckBot.h"

#include "common/RandomUtil.h"
#include "runtime/Random.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <sstream>

namespace {

constexpr int Size = 10;
constexpr int MaxStack = 8;
constexpr size_t MaxTargets = 8;

// Block kinds are numbered for the play-out (0 = none), so positions copy cheaply.
struct Kinds {
  // The empty first entry reserves number 0, so the first real id gets 1.
  std::vector<std::string> Ids{""};
  std::map<std::string, uint8_t> Numbers;
  // Gives a known id its old number and a new id the next one. Numbers are bytes, so one play-out
  // has room for 255 different ids.
  uint8_t Of(const std::string& id) {
    auto found = Numbers.find(id);
    if (found != Numbers.end()) return found->second;
    Ids.push_back(id);
    return Numbers[id] = static_cast<uint8_t>(Ids.size() - 1);
  }
};

struct Cell {
  int Row = 0;
  int Column = 0;
  uint8_t Block = 0;
};

// A piece as cells relative to its anchor (the filled cell with the smallest index).
std::vector<Cell> CellsOf(const PieceInfo& piece, Kinds& kinds) {
  std::vector<Cell> cells;
  int anchorRow = -1, anchorColumn = 0;
  for (int k = 0; k < ShapeCellCount; ++k) {
    if (piece.PieceShape[static_cast<size_t>(k)].empty()) continue;
    if (anchorRow < 0) {
      anchorRow = k / 5;
      anchorColumn = k % 5;
    }
    // Column offsets can be negative: with cells 1 and 5 filled, the anchor is row 0, column 1,
    // and the second cell becomes (1, -1). Row offsets cannot, because the scan goes row by row.
    cells.push_back({k / 5 - anchorRow, k % 5 - anchorColumn, kinds.Of(piece.PieceShape[static_cast<size_t>(k)])});
  }
  return cells;
}

// The state of one game, copied for each placement that is tried. A stack runs from bottom to top,
// with its visible block at Heights - 1; entries at or above the height are leftovers and must not
// be read. Completed is indexed like the level's targets.
struct Position {
  std::array<std::array<uint8_t, MaxStack>, Size * Size> Stacks{};
  std::array<uint8_t, Size * Size> Heights{};
  std::array<int, MaxTargets> Completed{};
  int Score = 0;

  bool Free(int x, int y) const { return Heights[static_cast<size_t>(x * Size + y)] == 0; }
  // x is the anchor's row and y its column. The lower bound on ty matters because column offsets
  // can be negative. A piece without cells fits nowhere, so it cannot be placed as a move that
  // changes nothing.
  bool Fits(const std::vector<Cell>& cells, int x, int y) const {
    for (const Cell& cell : cells) {
      const int tx = x + cell.Row, ty = y + cell.Column;
      if (tx < 0 || tx >= Size || ty < 0 || ty >= Size || !Free(tx, ty)) return false;
    }
    return !cells.empty();
  }
  bool FitsAnywhere(const std::vector<Cell>& cells) const {
    for (int i = 0; i < Size * Size; ++i) {
      if (Fits(cells, i / Size, i % Size)) return true;
    }
    return false;
  }
};

}  // namespace

LevelCheckBot::LevelCheckBot(std::vector<std::shared_ptr<BlockSO>> blocks, std::vector<std::shared_ptr<PieceSO>> pieces)
    : _blocks(std::move(blocks)), _pieces(std::move(pieces)) {
  for (const auto& block : _blocks) {
    // The first block with this name fills the cells of drawn pieces.
    if (block->Name == "Classic") {
      _defaultBlockId = block->Id;
      break;
    }
  }
}

const BlockSO* LevelCheckBot::FindBlock(const std::string& id) const {
  for (const auto& block : _blocks) {
    if (block->Id == id) return block.get();
  }
  return nullptr;
}

// Returns the first problem found, or an empty text when there is none. The first target decides
// the kind of level: a Score target must stand alone, anything else is judged as a collection
// level.
std::string LevelCheckBot::FormatProblem(const Level& level) const {
  const std::vector<LevelTarget>& targets = level.TargetsToCollect;
  if (targets.empty()) return "no targets";
  if (targets[0].Type == LevelTargetType::Score) {
    if (targets.size() != 1) return "a score level has exactly one target";
    if (targets[0].AmountRequire < 1 || targets[0].AmountRequire > 100000) return "the score target is not 1..100000";
  } else {
    for (size_t t = 0; t < targets.size(); ++t) {
      const LevelTarget& target = targets[t];
      const std::string where = "TargetsToCollect[" + std::to_string(t) + "]: ";
      if (target.Type != LevelTargetType::Block) return where + "a collection level holds only Block targets";
      if (target.AmountRequire < 1 || target.AmountRequire > 1000) return where + "AmountRequire is not 1..1000";
      const BlockSO* block = FindBlock(target.CollectBlockId);
      if (!block || !block->Collectable) return where + "not a collectable block kind";
      const auto special = std::find_if(level.PossibleSpecialBlocks.begin(), level.PossibleSpecialBlocks.end(),
                                        [&](const LevelBlockInfo& info) { return info.BlockId == target.CollectBlockId; });
      if (special == level.PossibleSpecialBlocks.end()) return where + "no special-block chance for its kind";
      // Written as a negated range test so that a NaN chance is rejected too; comparing with < and
      // > would let it through.
      if (!(special->ProbabilityInPiece >= 0.001f && special->ProbabilityInPiece <= 0.999f)) {
        return where + "its special-block chance is not 0.001..0.999";
      }
    }
  }
  for (size_t i = 0; i < level.BlocksOnBoard.size(); ++i) {
    std::stringstream text(level.BlocksOnBoard[i]);
    // A tile's text is a stack of ids separated by ';'. An empty tile yields no id and passes.
    for (std::string id; std::getline(text, id, ';');) {
      if (!FindBlock(id)) return "BlocksOnBoard[" + std::to_string(i) + "]: unknown block \"" + id + "\"";
    }
  }
  for (size_t p = 0; p < level.PieceSequence.size(); ++p) {
    const PieceInfo& piece = level.PieceSequence[p];
    const std::string where = "PieceSequence[" + std::to_string(p) + "]: ";
    const auto shape = std::find_if(_pieces.begin(), _pieces.end(),
                                    [&](const auto& definition) { return definition->PieceID == piece.PieceShapeId; });
    if (shape == _pieces.end()) return where + "unknown piece " + std::to_string(piece.PieceShapeId);
    for (int k = 0; k < ShapeCellCount; ++k) {
      const std::string& cell = piece.PieceShape[static_cast<size_t>(k)];
      // The shape holds true for a filled cell, so equality means a mismatch: an empty text where
      // the shape is filled, or a block where it is not.
      if (cell.empty() == (*shape)->PieceShape[static_cast<size_t>(k)]) return where + "cells differ from its shape";
      if (!cell.empty() && !FindBlock(cell)) return where + "unknown block \"" + cell + "\"";
    }
  }
  return "";
}

// Run n uses firstSeed + n, so 4 runs from seed 1 play seeds 1 to 4. A failing run is returned at
// once with its seed in the reason, so that game can be replayed. On success Placements is the
// longest run and MeanPlacements the average; zero runs count as not completed.
LevelCheckBot::Result LevelCheckBot::Check(const Level& level, uint64_t firstSeed, int runs, int budget) const {
  Result summary;
  double total = 0;
  for (int run = 0; run < runs; ++run) {
    Result one = Play(level, firstSeed + static_cast<uint64_t>(run), budget);
    if (!one.Completed) {
      one.Reason = "seed " + std::to_string(firstSeed + static_cast<uint64_t>(run)) + ": " + one.Reason;
      return one;
    }
    summary.Placements = std::max(summary.Placements, one.Placements);
    total += one.Placements;
  }
  summary.Completed = runs > 0;
  summary.MeanPlacements = runs > 0 ? total / runs : 0;
  if (runs <= 0) summary.Reason = "no runs";
  return summary;
}

// Plays one game and, if moves is given, appends a record of each placement to it. A completed
// result has no reason; a failed one says why and how far the game got.
LevelCheckBot::Result LevelCheckBot::Play(const Level& level, uint64_t seed, int budget, std::vector<Move>* moves) const {
  Random::Seed(seed);
  Result result;
  const std::vector<LevelTarget>& targets = level.TargetsToCollect;
  if (targets.empty() || targets.size() > MaxTargets) {
    result.Reason = targets.empty() ? "the level has no targets" : "too many targets";
    return result;
  }
  for (const LevelTarget& target : targets) {
    if (target.Type == LevelTargetType::Event) {
      result.Reason = "an event target never completes";
      return result;
    }
    // A requirement of zero would be met before the first move, and progress divides by this
    // amount.
    if (target.AmountRequire < 1) {
      result.Reason = "a target needs nothing";
      return result;
    }
  }
  if (level.BlocksOnBoard.size() != static_cast<size_t>(Size * Size)) {
    result.Reason = "the board does not have 100 tiles";
    return result;
  }
  Kinds kinds;
  Position position;
  for (int i = 0; i < Size * Size; ++i) {
    std::stringstream text(level.BlocksOnBoard[static_cast<size_t>(i)]);
    for (std::string id; std::getline(text, id, ';');) {
      if (id.empty()) continue;
      // Tested before the write, since a ninth block would land outside the fixed stack.
      // Placements cannot reach this limit, because pieces go only onto free tiles.
      if (position.Heights[static_cast<size_t>(i)] == MaxStack) {
        result.Reason = "a tile holds more than 8 blocks";
        return result;
      }
      position.Stacks[static_cast<size_t>(i)][position.Heights[static_cast<size_t>(i)]++] = kinds.Of(id);
    }
  }
  // What each kind does when its line clears, and which target it counts for.
  auto kindInfo = [&](uint8_t kind, bool& removable, int& target) {
    const BlockSO* block = FindBlock(kinds.Ids[kind]);
    removable = !block || block->Removable;
    target = -1;
    if (!block || !block->Collectable) return;
    for (size_t t = 0; t < targets.size(); ++t) {
      if (targets[t].Type == LevelTargetType::Block && targets[t].CollectBlockId == kinds.Ids[kind]) {
        target = static_cast<int>(t);
        return;
      }
    }
  };
  auto isComplete = [&](const Position& p) {
    for (size_t t = 0; t < targets.size(); ++t) {
      const int have = targets[t].Type == LevelTargetType::Score ? p.Score : p.Completed[t];
      if (have < targets[t].AmountRequire) return false;
    }
    return true;
  };
  // The average share of the targets reached, from 0 to 1, each capped so that a surplus in one
  // cannot hide a lack in another. With 6 of 12 and 6 of 6 collected it is (0.5 + 1) / 2 = 0.75.
  auto progress = [&](const Position& p) {
    double sum = 0;
    for (size_t t = 0; t < targets.size(); ++t) {
      const int have = targets[t].Type == LevelTargetType::Score ? p.Score : p.Completed[t];
      sum += std::min(1.0, have / static_cast<double>(targets[t].AmountRequire));
    }
    return sum / static_cast<double>(targets.size());
  };
  // Places the cells and clears full lines one block deep (a block that is not removable stays).
  auto place = [&](Position p, const std::vector<Cell>& cells, int x, int y) {
    for (const Cell& cell : cells) {
      const size_t i = static_cast<size_t>((x + cell.Row) * Size + y + cell.Column);
      p.Stacks[i][p.Heights[i]++] = cell.Block;
    }
    p.Score += static_cast<int>(cells.size());
    // All full lines are marked before anything is removed. Clearing a row at once could empty a
    // tile that a crossing column needs to count as full. A crossing tile is also cleared just
    // once: a full row and column together clear 19 tiles, not 20.
    std::array<bool, Size * Size> clear{};
    for (int line = 0; line < Size; ++line) {
      bool rowFull = true, columnFull = true;
      for (int j = 0; j < Size; ++j) {
        rowFull = rowFull && !p.Free(line, j);
        columnFull = columnFull && !p.Free(j, line);
      }
      for (int j = 0; j < Size; ++j) {
        if (rowFull) clear[static_cast<size_t>(line * Size + j)] = true;
        if (columnFull) clear[static_cast<size_t>(j * Size + line)] = true;
      }
    }
    for (size_t i = 0; i < clear.size(); ++i) {
      if (!clear[i]) continue;
      // A marked tile lies on a full line, so its height is at least 1 and the index is valid.
      const uint8_t top = p.Stacks[i][p.Heights[i] - 1];
      bool removable = true;
      int target = -1;
      kindInfo(top, removable, target);
      // The point and the target count are given even when the block stays. Three cells that
      // complete one row score 3 + 10 = 13.
      p.Score += 1;
      if (target >= 0) ++p.Completed[static_cast<size_t>(target)];
      if (removable) --p.Heights[i];
    }
    return p;
  };
  // Higher is better. The board's health comes first (room, few ragged edges, no single-tile
  // holes, room left for the big shapes), as a player keeps the board open to live long enough;
  // progress toward the targets breaks ties and finishing wins outright.
  static const std::vector<Cell> Square3 = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  static const std::vector<Cell> Row5 = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
  static const std::vector<Cell> Column5 = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  // An empty board without progress gets 100 * 2 for free tiles, minus 40 for the walls (corner
  // tiles touch two), plus 24 for the three big shapes: 184.
  auto value = [&](const Position& p) {
    int free = 0, holes = 0, edges = 0;
    for (int r = 0; r < Size; ++r) {
      for (int c = 0; c < Size; ++c) {
        const bool here = p.Free(r, c);
        // Ragged edges: a free tile beside a filled one (the wall counts as filled).
        if (c + 1 < Size && here != p.Free(r, c + 1)) ++edges;
        if (r + 1 < Size && here != p.Free(r + 1, c)) ++edges;
        if (!here) continue;
        ++free;
        if (c == 0 || c == Size - 1) ++edges;
        if (r == 0 || r == Size - 1) ++edges;
        // A free tile with no free neighbour can be filled only by a single block, hence the heavy
        // price of 8 per hole.
        const bool open = (r > 0 && p.Free(r - 1, c)) || (r < Size - 1 && p.Free(r + 1, c)) ||
                          (c > 0 && p.Free(r, c - 1)) || (c < Size - 1 && p.Free(r, c + 1));
        holes += open ? 0 : 1;
      }
    }
    double room = 0;
    if (p.FitsAnywhere(Square3)) room += 12;
    if (p.FitsAnywhere(Row5)) room += 6;
    if (p.FitsAnywhere(Column5)) room += 6;
    return free * 2.0 - edges * 1.0 - holes * 8.0 + room + progress(p) * 40.0;
  };

  // A copy, because the chances drop to zero during the game as block targets are met, while the
  // level stays unchanged.
  std::vector<LevelBlockInfo> specials = level.PossibleSpecialBlocks;
  std::vector<std::shared_ptr<PieceSO>> eligible;
  std::vector<std::vector<Cell>> eligibleCells;
  std::vector<float> weights;
  for (const auto& piece : _pieces) {
    float weight = 0;
    if (!piece->IsEligibleForPreset(level.PieceShapeProbabilityPresetName, &weight)) continue;
    // weights, eligible and eligibleCells share one index, so they must grow together.
    weights.push_back(weight);
    eligible.push_back(piece);
    eligibleCells.push_back(CellsOf(PieceInfo(*piece, _defaultBlockId), kinds));
  }
  size_t nextAuthored = 0;
  // Authored pieces first, then a drawn shape with at most one special block (the game's walk).
  // With `mustFit` (the panel's last slot when nothing dealt before it fits) the shape is drawn
  // among those that fit somewhere, as the game's refill does; when none fits, from all.
  auto deal = [&](bool mustFit) -> std::optional<PieceInfo> {
    // Authored pieces come in their order, even when mustFit is set and they fit nowhere.
    if (nextAuthored < level.PieceSequence.size()) return level.PieceSequence[nextAuthored++];
    if (eligible.empty()) return std::nullopt;
    size_t shape = 0;
    std::vector<size_t> fitting;
    std::vector<float> fittingWeights;
    if (mustFit) {
      for (size_t i = 0; i < eligible.size(); ++i) {
        if (position.FitsAnywhere(eligibleCells[i])) {
          fitting.push_back(i);
          fittingWeights.push_back(weights[i]);
        }
      }
    }
    if (!fitting.empty()) {
      // The draw gives an index into the short list, which fitting maps back to the full one.
      shape = fitting[static_cast<size_t>(RandomUtil::SpecifyProbabilityRandom(fittingWeights))];
    } else {
      shape = static_cast<size_t>(RandomUtil::SpecifyProbabilityRandom(weights));
    }
    PieceInfo piece(*eligible[shape], _defaultBlockId);
    std::vector<const LevelBlockInfo*> kept;
    std::vector<float> chances;
    float sum = 0;
    for (const LevelBlockInfo& special : specials) {
      const BlockSO* block = FindBlock(special.BlockId);
      if (!block || !block->AppearOnPiece) continue;
      kept.push_back(&special);
      chances.push_back(special.ProbabilityInPiece);
      sum += special.ProbabilityInPiece;
    }
    // The last entry is the chance of a plain piece: with specials at 0.12 and 0.15 it is 0.73. An
    // index equal to kept.size() therefore means no special block.
    chances.push_back(1.0f - sum);
    const int chosen = RandomUtil::SpecifyProbabilityWalk(chances);
    std::vector<size_t> filled;
    for (size_t k = 0; k < piece.PieceShape.size(); ++k) {
      if (!piece.PieceShape[k].empty()) filled.push_back(k);
    }
    if (chosen < static_cast<int>(kept.size()) && !filled.empty()) {
      piece.PieceShape[filled[static_cast<size_t>(RandomUtil::Range(0, static_cast<int>(filled.size())))]] =
          kept[static_cast<size_t>(chosen)]->BlockId;
    }
    return piece;
  };

  // A slot is empty once its piece is placed. dealt keeps the same piece with its block ids, for
  // the move records.
  std::array<std::optional<std::vector<Cell>>, 3> panel;
  std::array<PieceInfo, 3> dealt;
  while (result.Placements < budget) {
    // The panel is refilled only when all three slots are empty, so the pieces of one deal are
    // used up before new ones come.
    if (std::none_of(panel.begin(), panel.end(), [](const auto& p) { return p.has_value(); })) {
      bool anyFits = false;
      for (size_t slot = 0; slot < panel.size(); ++slot) {
        std::optional<PieceInfo> piece = deal(slot + 1 == panel.size() && !anyFits);
        // With no authored piece left and no eligible shape the slot stays empty. If all three do,
        // the search finds no move and the game ends below.
        if (!piece) continue;
        panel[slot] = CellsOf(*piece, kinds);
        anyFits = anyFits || position.FitsAnywhere(*panel[slot]);
        dealt[slot] = std::move(*piece);
      }
    }
    // The search looks one placement ahead. On equal scores the first candidate stays: the lowest
    // slot, then the lowest row and column.
    double best = -1e18;
    int bestSlot = -1, bestX = 0, bestY = 0;
    for (int slot = 0; slot < 3; ++slot) {
      if (!panel[static_cast<size_t>(slot)]) continue;
      const std::vector<Cell>& cells = *panel[static_cast<size_t>(slot)];
      for (int x = 0; x < Size; ++x) {
        for (int y = 0; y < Size; ++y) {
          if (!position.Fits(cells, x, y)) continue;
          const Position after = place(position, cells, x, y);
          double score = value(after);
          // This outweighs the penalties below, at most 2 * 5000, so a finishing move is taken
          // even if it blocks the other pieces.
          if (isComplete(after)) score += 1e9;
          // Leave the other offered pieces somewhere to go.
          for (int other = 0; other < 3; ++other) {
            if (other != slot && panel[static_cast<size_t>(other)] && !after.FitsAnywhere(*panel[static_cast<size_t>(other)])) {
              // A board value cannot exceed 264 (200 for free tiles, 24 for room, 40 for
              // progress), so a move that strands a piece loses to one that strands none, unless
              // it finishes the level.
              score -= 5000;
            }
          }
          if (score > best) {
            best = score;
            bestSlot = slot;
            bestX = x;
            bestY = y;
          }
        }
      }
    }
    if (bestSlot < 0) {
      result.Reason = "no offered piece fits after " + std::to_string(result.Placements) + " placements (progress " +
                      std::to_string(static_cast<int>(progress(position) * 100)) + "%)";
      return result;
    }
    const int scoreBefore = position.Score;
    position = place(position, *panel[static_cast<size_t>(bestSlot)], bestX, bestY);
    if (moves) {
      Move move{dealt[static_cast<size_t>(bestSlot)], bestX, bestY, std::vector<std::string>(Size * Size), 0, {}};
      // Each cell placed and each tile cleared scores one point, so taking off the cells leaves
      // the cleared tiles: 13 - 3 = 10. The slot must still hold its piece here, so the reset
      // comes later.
      move.Cleared = position.Score - scoreBefore - static_cast<int>(panel[static_cast<size_t>(bestSlot)]->size());
      for (size_t t = 0; t < targets.size(); ++t) {
        move.TargetsAfter.push_back(targets[t].Type == LevelTargetType::Score ? position.Score : position.Completed[t]);
      }
      for (size_t i = 0; i < move.BoardAfter.size(); ++i) {
        // Joins the stack from bottom to top, in the form BlocksOnBoard uses; a free tile stays an
        // empty text.
        for (int h = 0; h < position.Heights[i]; ++h) {
          if (h > 0) move.BoardAfter[i] += BoardBlockIdDelimiter;
          move.BoardAfter[i] += kinds.Ids[position.Stacks[i][static_cast<size_t>(h)]];
        }
      }
      moves->push_back(std::move(move));
    }
    panel[static_cast<size_t>(bestSlot)].reset();
    ++result.Placements;
    // A met block target is no longer dealt.
    for (size_t t = 0; t < targets.size(); ++t) {
      if (targets[t].Type != LevelTargetType::Block || position.Completed[t] < targets[t].AmountRequire) continue;
      for (LevelBlockInfo& special : specials) {
        // The freed share goes to plain pieces, since deal computes their chance as 1 minus the
        // sum.
        if (special.BlockId == targets[t].CollectBlockId) special.ProbabilityInPiece = 0;
      }
    }
    // Tested after the placement is counted, so the finishing move is included and a level
    // completed on exactly the last allowed placement still passes.
    if (isComplete(position)) {
      result.Completed = true;
      return result;
    }
  }
  // Reached when the budget runs out while pieces could still be placed; a blocked board has
  // returned above with its own reason.
  result.Reason = "not completed within " + std::to_string(budget) + " placements (progress " +
                  std::to_string(static_cast<int>(progress(position) * 100)) + "%)";
  return result;
}
