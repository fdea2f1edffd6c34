/*
 * Turns the moves of a game into short texts, reads them back for replay, and records them while
 * the game runs. The recorder's only state is _board, the tiles as last seen; placements, revives
 * and syncs are worked out by comparing it with the current board. Begin has to run first, since
 * it sets _board and may create the log. Moves go through Append, which writes nothing once the
 * log ends in its cut mark. Encode and Decode have to change together.
 */
#include "engine/GameMoveLog.h"

#include "engine/Bitboard.h"
#include "engine/GameInstanceData.h"
#include "content/BlockTypes.h"
#include "engine/ShapeMask.h"
#include "runtime/Log.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace {
constexpr uint32_t AllShapeCells = (1u << 25) - 1;

// The low half is padded to 16 digits so the high digits keep their place: tile 64 alone gives 1
// and 16 zeros. Unpadded it would give "10", which reads as tile 4.
std::string TilesText(BoardBits tiles) {
  const auto high = static_cast<uint64_t>(tiles >> 64);
  const auto low = static_cast<uint64_t>(tiles);
  return high != 0 ? fmt::format("{:x}{:016x}", high, low) : fmt::format("{:x}", low);
}

// Whole-text numbers only: no sign, no spaces, nothing left over.
template <typename T> bool ReadNumber(std::string_view text, T& out, int base) {
  if (text.empty() || text.size() > 32) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  // from_chars stops at the first character it cannot use, so the end test is what refuses "12x".
  // A number too large for the type comes back as an error.
  return error == std::errc() && end == text.data() + text.size();
}

// Seven hex digits hold 28 bits, so the mask test still has to refuse the top three. Zero is
// refused because a deal writes an empty slot as "-".
bool ReadShape(std::string_view text, uint32_t& shape) {
  return text.size() <= 7 && ReadNumber(text, shape, 16) && shape != 0 && (shape & ~AllShapeCells) == 0;
}

bool ReadTiles(std::string_view text, BoardBits& tiles) {
  if (text.empty() || text.size() > 25) return false;
  uint64_t high = 0, low = 0;
  // The last 16 digits are the low half, so a full 25-digit text splits into 9 and 16.
  const size_t split = text.size() > 16 ? text.size() - 16 : 0;
  if (split > 0 && !ReadNumber(text.substr(0, split), high, 16)) return false;
  if (!ReadNumber(text.substr(split), low, 16)) return false;
  tiles = (static_cast<BoardBits>(high) << 64) | low;
  return (tiles & ~board_bits::AllCells) == 0;
}

bool ReadTile(std::string_view text, int& tile) {
  return text.size() <= 2 && ReadNumber(text, tile, 10) && tile >= 0 && tile < board_bits::CellCount;
}

bool ReadSlot(char c, int& slot) {
  if (c >= '0' && c <= '2') {
    slot = c - '0';
    return true;
  }
  return false;
}
}  // namespace

// Keeps only which cells are filled. The block kinds are lost here, which is why Place names
// special ones in entries of their own.
uint32_t GameMoveLog::ShapeOf(const std::vector<std::string>& pieceShape) {
  if (pieceShape.size() != 25) return 0;
  uint32_t shape = 0;
  for (size_t i = 0; i < 25; ++i) {
    if (!pieceShape[i].empty()) shape |= 1u << i;
  }
  return shape;
}

ShapeMask GameMoveLog::MaskOf(uint32_t shape) {
  std::array<bool, ShapeCellCount> flags{};
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = ((shape >> i) & 1u) != 0;
  return ShapeMask::FromFlags(flags);
}

// The length bound keeps a Block entry within the record's limit: "T99:" and 48 bytes make 52 of
// the 64 allowed.
bool GameMoveLog::IsLoggableBlockId(std::string_view id) {
  if (id.empty() || id.size() > MaxBlockIdBytes) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
  });
}

// Does no range checks, so callers must pass values that Decode accepts. Slot 0, anchor 34 and a
// shape of cells 0 and 1 become "P0:34:3".
std::string GameMoveLog::Encode(const Move& move) {
  switch (move.Type) {
    case Kind::Start: return "S";
    case Kind::Deal: {
      auto one = [](uint32_t shape) { return shape == 0 ? std::string("-") : fmt::format("{:x}", shape); };
      return "D" + one(move.Panel[0]) + "," + one(move.Panel[1]) + "," + one(move.Panel[2]);
    }
    case Kind::Place:
      return fmt::format("P{}:{}:{:x}",
                         move.Slot == StackSlot     ? std::string("s")
                         : move.Slot == UnknownSlot ? std::string("?")
                                                    : std::to_string(move.Slot),
                         move.Anchor, move.Shape);
    case Kind::Park:
      return fmt::format("K{}:{:x}", move.Slot == UnknownSlot ? std::string("?") : std::to_string(move.Slot), move.Shape);
    case Kind::Revive: return "R" + TilesText(move.Tiles);
    case Kind::Bonus: return fmt::format("B{}", move.Points);
    case Kind::Board: return "G" + TilesText(move.Tiles);
    case Kind::Cut: return "X";
    case Kind::Block: return fmt::format("T{}:{}", move.Anchor, move.BlockId);
  }
  return "X";
}

// Decodes into a local list, so a failure leaves `moves` empty, not half filled. Start entries may
// also appear later, as a resumed run adds one.
std::string GameMoveLog::DecodeForReplay(const std::vector<std::string>& log, std::vector<Move>& moves) {
  moves.clear();
  if (log.empty()) return "the game has no move log (it began before moves were kept)";
  std::vector<Move> decoded;
  decoded.reserve(log.size());
  for (size_t i = 0; i < log.size(); ++i) {
    std::string why;
    std::optional<Move> move = Decode(log[i], why);
    if (!move) return fmt::format("move {} of {} is damaged: {}", i + 1, log.size(), why);
    if (move->Type == Kind::Cut) return fmt::format("the log was cut at its bound after {} moves, so this game cannot be replayed", i);
    if (i == 0 && move->Type != Kind::Start) return "the log does not begin at the game's start";
    decoded.push_back(std::move(*move));
  }
  moves = std::move(decoded);
  return "";
}

std::optional<GameMoveLog::Move> GameMoveLog::Decode(std::string_view entry, std::string& error) {
  Move move;
  if (entry.empty()) {
    error = "an empty entry";
    return std::nullopt;
  }
  const std::string_view rest = entry.substr(1);
  // Each case returns on success; a break leads to the shared error below the switch.
  switch (entry[0]) {
    case 'S':
      if (rest.empty()) return move;
      break;
    case 'X':
      if (rest.empty()) {
        move.Type = Kind::Cut;
        return move;
      }
      break;
    case 'D': {
      move.Type = Kind::Deal;
      size_t start = 0;
      for (size_t i = 0; i < 3; ++i) {
        const size_t comma = rest.find(',', start);
        // The first two shapes need a comma after them and the third must have none, so "D3,-" and
        // a list of four both fail. This break leaves only the loop; the one after it leaves the
        // switch.
        if ((comma == std::string_view::npos) != (i == 2)) break;
        const std::string_view field = rest.substr(start, comma == std::string_view::npos ? rest.npos : comma - start);
        if (field != "-" && !ReadShape(field, move.Panel[i])) break;
        if (i == 2) return move;
        start = comma + 1;
      }
      break;
    }
    case 'P': {
      move.Type = Kind::Place;
      const size_t first = rest.find(':');
      const size_t second = first == rest.npos ? rest.npos : rest.find(':', first + 1);
      // The slot is one character, so the first colon must be at index 1. In "0:34:3" the second
      // is at 4, giving anchor "34" and shape "3".
      if (first != 1 || second == rest.npos) break;
      if (rest[0] == 's') {
        move.Slot = StackSlot;
      } else if (rest[0] == '?') {
        move.Slot = UnknownSlot;
      } else if (!ReadSlot(rest[0], move.Slot)) {
        break;
      }
      if (!ReadNumber(rest.substr(2, second - 2), move.Anchor, 10) || move.Anchor < 0 || move.Anchor >= board_bits::CellCount) break;
      if (!ReadShape(rest.substr(second + 1), move.Shape)) break;
      return move;
    }
    case 'K':
      move.Type = Kind::Park;
      if (rest.size() < 3 || rest[1] != ':' || !ReadShape(rest.substr(2), move.Shape)) break;
      if (rest[0] == '?') {
        move.Slot = UnknownSlot;
        return move;
      }
      if (ReadSlot(rest[0], move.Slot)) return move;
      break;
    case 'R':
      move.Type = Kind::Revive;
      if (ReadTiles(rest, move.Tiles)) return move;
      break;
    case 'G':
      move.Type = Kind::Board;
      if (ReadTiles(rest, move.Tiles)) return move;
      break;
    case 'T': {
      move.Type = Kind::Block;
      const size_t colon = rest.find(':');
      if (colon == rest.npos || !ReadTile(rest.substr(0, colon), move.Anchor)) break;
      if (!IsLoggableBlockId(rest.substr(colon + 1))) break;
      move.BlockId = std::string(rest.substr(colon + 1));
      return move;
    }
    case 'B':
      move.Type = Kind::Bonus;
      if (ReadNumber(rest, move.Points, 10) && move.Points >= 0 && move.Points <= MaxBonus) return move;
      break;
    default: break;
  }
  error = fmt::format("\"{}\" is not a move", entry.substr(0, GameInstanceData::MaxMoveLogEntryBytes));
  return std::nullopt;
}

void GameMoveLog::Cut(GameInstanceData& game) {
  if (game.MoveLog && (game.MoveLog->empty() || game.MoveLog->back() != "X")) game.MoveLog->emplace_back("X");
}

void GameMoveLog::Append(GameInstanceData& game, const Move& move) {
  if (!game.MoveLog) return;
  JsonTextList& log = *game.MoveLog;
  if (!log.empty() && log.back() == "X") return;
  // The last place is kept for the cut mark.
  if (log.size() + 1 >= GameInstanceData::MaxMoveLogEntries) {
    // With 4999 entries present the move is dropped and the mark becomes entry 5000, the most a
    // record may hold.
    log.emplace_back("X");
    return;
  }
  log.push_back(Encode(move));
}

void GameMoveLog::Begin(GameInstanceData& game, bool newGame) {
  // A game nothing has happened in yet (the first start's record) starts its log too.
  const bool untouched = !game.MoveLog && game.PiecePlaceCount == 0 && game.Score == 0 &&
                         Bitboard::FromBlocksOnBoard(game.BlocksOnBoard).Bits() == 0;
  if (newGame || untouched) game.MoveLog.emplace();
  _board = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard).Bits();
  // A default Move is a Start, so this adds "S". It does nothing for a game without a log, though
  // _board is set all the same.
  Append(game, Move{});
}

void GameMoveLog::Deal(GameInstanceData& game, const std::array<std::optional<std::vector<std::string>>, 3>& panel) {
  Move move;
  move.Type = Kind::Deal;
  for (size_t i = 0; i < 3; ++i) move.Panel[i] = panel[i] ? ShapeOf(*panel[i]) : 0;
  Append(game, move);
}

// Works out the piece's tiles from the board's change, adding back the cleared ones because they
// are already gone from the record. With tiles 0 to 8 filled and a piece on 9 completing the line,
// the new board is empty, the cleared tiles are 0 to 9, and only tile 9 is left as the piece's.
void GameMoveLog::Place(GameInstanceData& game, const std::vector<std::string>& pieceShape, int slot,
                           BoardBits clearedTiles, std::string_view plainBlockId) {
  const BoardBits after = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard).Bits();
  const BoardBits before = _board;
  // Updated before the early return, so _board keeps up even when nothing is logged.
  _board = after;
  if (!game.MoveLog || (!game.MoveLog->empty() && game.MoveLog->back() == "X")) return;
  // The piece took the tiles that are filled now or were cleared, and were free before.
  const BoardBits tiles = (after | clearedTiles) & ~before & board_bits::AllCells;
  Move move;
  move.Type = Kind::Place;
  move.Slot = slot;
  move.Shape = ShapeOf(pieceShape);
  const ShapeMask mask = ShapeMask::FromPieceShape(pieceShape);
  const auto low = static_cast<uint64_t>(tiles);
  // The anchor is the lowest tile. The zero tests come first because __builtin_ctzll is undefined
  // for 0; tile 70 alone has an empty low half and gives 64 + 6.
  move.Anchor = tiles == 0 ? -1 : low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(tiles >> 64));
  if (move.Anchor < 0 || mask.IsEmpty() || (mask.Cells() << move.Anchor) != tiles) {
    // The board changed in a way this placement does not explain: the rest could not replay.
    Log::Warning("GameMoveLog: a placement does not match the board the log holds; the log stops here");
    game.MoveLog->emplace_back("X");
    return;
  }
  if (!plainBlockId.empty()) {
    // Cell k of the grid lies at row k / 5 and column k % 5; its tile is the anchor's tile moved
    // by its offset from the anchor cell (the first filled one).
    int anchorCell = -1;
    for (int k = 0; k < ShapeCellCount; ++k) {
      if (pieceShape[static_cast<size_t>(k)].empty()) continue;
      if (anchorCell < 0) anchorCell = k;
      const std::string& id = pieceShape[static_cast<size_t>(k)];
      if (id == plainBlockId) continue;
      if (!IsLoggableBlockId(id)) {
        Log::Warning("GameMoveLog: the block kind \"{}\" cannot be logged; the log stops here", id.substr(0, 64));
        Cut(game);
        return;
      }
      Move block;
      block.Type = Kind::Block;
      // With anchor tile 34 and anchor cell 2, cell 6 lies one row on and one column back: 34 + 10
      // - 1 = 43.
      block.Anchor = move.Anchor + board_bits::Side * (k / ShapeGridSide - anchorCell / ShapeGridSide) +
                     (k % ShapeGridSide - anchorCell % ShapeGridSide);
      block.BlockId = id;
      Append(game, block);
    }
  }
  // Has to follow its Block entries, which apply to the next placement. If they reached the bound,
  // the log already ends in "X" and this adds nothing.
  Append(game, move);
}

// The slot must be 0 to 2 or UnknownSlot: StackSlot would be written as "-1", which Decode
// refuses. Parking leaves the board alone, so _board stays.
void GameMoveLog::Park(GameInstanceData& game, int slot, const std::vector<std::string>& pieceShape) {
  Move move;
  move.Type = Kind::Park;
  move.Slot = slot;
  move.Shape = ShapeOf(pieceShape);
  Append(game, move);
}

void GameMoveLog::Revive(GameInstanceData& game) {
  const BoardBits after = Bitboard::FromBlocksOnBoard(game.BlocksOnBoard).Bits();
  Move move;
  move.Type = Kind::Revive;
  // Tiles the old board had and the record's board no longer has; if the record were not updated
  // first, this would be empty.
  move.Tiles = _board & ~after;
  _board = after;
  Append(game, move);
}

void GameMoveLog::Bonus(GameInstanceData& game, int points) {
  if (points < 0 || points > MaxBonus) {
    // Outside what a log entry may hold: the log stops rather than read as damaged later.
    Log::Warning("GameMoveLog: a bonus of {} points cannot be logged; the log stops here", points);
    Cut(game);
    return;
  }
  Move move;
  move.Type = Kind::Bonus;
  move.Points = points;
  Append(game, move);
}

// Has to run before the placement that follows an outside change, or Place would find tiles the
// piece does not explain and cut the log. Bits off the board are masked so they cannot pass for a
// change.
void GameMoveLog::SyncBoard(GameInstanceData& game, BoardBits live) {
  live &= board_bits::AllCells;
  if (live == _board) return;
  _board = live;
  Move move;
  move.Type = Kind::Board;
  move.Tiles = live;
  Append(game, move);
}

// Unlike SyncBoard, writes even when the board equals _board, because Begin has already taken that
// board from the record. Block entries go first, as they name tiles of the next board set.
void GameMoveLog::LayBoard(GameInstanceData& game, std::string_view plainBlockId) {
  BoardBits tiles = 0;
  for (size_t k = 0; k < game.BlocksOnBoard.size() && k < static_cast<size_t>(board_bits::CellCount); ++k) {
    const std::string& entry = game.BlocksOnBoard[k];
    if (entry.empty()) continue;
    tiles |= board_bits::One << k;
    if (entry == plainBlockId) continue;
    size_t start = 0;
    // A tile holding several blocks has each one named, plain ones included, in the order of its
    // text. Empty parts, such as one after a trailing delimiter, are skipped.
    while (start <= entry.size()) {
      size_t end = entry.find(BoardBlockIdDelimiter, start);
      if (end == std::string::npos) end = entry.size();
      const std::string_view id(entry.data() + start, end - start);
      start = end + BoardBlockIdDelimiter.size();
      if (id.empty()) continue;
      if (!IsLoggableBlockId(id)) {
        Log::Warning("GameMoveLog: the block kind \"{}\" cannot be logged; the log stops here", id.substr(0, 64));
        Cut(game);
        return;
      }
      Move block;
      block.Type = Kind::Block;
      block.Anchor = static_cast<int>(k);
      block.BlockId = std::string(id);
      Append(game, block);
    }
  }
  _board = tiles;
  Move board;
  board.Type = Kind::Board;
  board.Tiles = tiles;
  Append(game, board);
}
