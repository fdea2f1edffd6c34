/*
 * Keeps two views of the same board in step: the tile objects, which hold the block stacks, and a
 * bitboard of which tiles are filled. EnsureTiles gathers the tiles once, and nearly every public
 * call goes through it first, so the order in which the board and its callers start does not
 * matter. A move runs in a fixed order over two shared lists: the preview fills the shadow and
 * highlight lists, PlacePieceOnBoard uses up the shadows, and DestroyHighlightBlocks uses up the
 * highlights. The fail sweep and revive wave change only how top blocks look, and StopEffects ends
 * both when the board is disabled.
 */
#include "engine/BoardInstance.h"

#include "engine/BlockInstanceManager.h"

#include "engine/PlacementAnalysis.h"
#include "engine/QuietBoardEffects.h"
#include "engine/ShapeMask.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Random.h"
#include "runtime/Sequence.h"
#include "runtime/Sprite.h"
#include "ui/animations/QuietMotion.h"

#include <algorithm>
#include <cmath>
#include <random>

BoardInstance* BoardInstance::CreateBoard(Node* parent, const std::string& name) {
  Node* node = parent->CreateChild(name);
  auto* board = node->AddComponent<BoardInstance>();
  for (int k = 0; k < TileCount; ++k) {
    int x = k / Size;
    int y = k % Size;
    Node* tileNode = node->CreateChild("Tile" + std::to_string(k));
    // The column y drives the horizontal position and the row x the vertical one. For k = 37, x is
    // 3 and y is 7, so the tile sits at (7 - 4.5, 3 - 4.5) = (2.5, -1.5) from the board's centre.
    tileNode->SetLocalPosition({y - (Size - 1) / 2.0f, x - (Size - 1) / 2.0f, 0});
    auto* picture = tileNode->AddComponent<Sprite>("tile");
    picture->SetSortingOrder(1);
    picture->SetSize({0.96f, 0.96f});
    tileNode->AddComponent<BoardTile>();
  }
  // Collecting here makes the new board usable at once, without waiting for Start.
  board->EnsureTiles();
  return board;
}

void BoardInstance::Start() { EnsureTiles(); }

// Gives tiles their coordinates purely by child order, skipping children without a BoardTile and
// ignoring tiles past the hundredth. Reordering the tile nodes would therefore move every block
// string to another place. A filled list ends the call early; if no tile was found, the next call
// tries again.
void BoardInstance::EnsureTiles() {
  if (!_tileList.empty()) return;
  int k = 0;
  for (const auto& child : GetNode().Children()) {
    auto* tile = child->GetComponent<BoardTile>();
    if (!tile || k >= TileCount) continue;
    tile->x = k / Size;
    tile->y = k % Size;
    _tilesOnBoard[tile->x][tile->y] = tile;
    _tileList.push_back(tile);
    ++k;
  }
  if (k != TileCount) Log::Error("BoardInstance: {} has {} tiles instead of 100", Name(), k);
  // Tiles may have been given blocks before the board collected them.
  OccupancyGrid grid{};
  for (BoardTile* tile : _tileList) grid[tile->x][tile->y] = tile->HasBlocks();
  _occupancy = Bitboard::FromGrid(grid);
}

const Bitboard& BoardInstance::Occupancy() {
  EnsureTiles();
  return _occupancy;
}

// Updates one bit instead of rescanning the board. Before the tiles are collected their
// coordinates are not yet assigned, so the whole board is read instead.
void BoardInstance::OnTileOccupancyChanged(const BoardTile& tile) {
  if (_tileList.empty()) {
    EnsureTiles();  // collects the tiles and reads every stack, this one included
    return;
  }
  // The coordinates must lead back to this very tile; a tile that this board did not collect
  // cannot change its bits.
  if (tile.x < 0 || tile.x >= Size || tile.y < 0 || tile.y >= Size || _tilesOnBoard[tile.x][tile.y] != &tile) return;
  _occupancy.SetOccupied(tile.x, tile.y, tile.HasBlocks());
}

const std::vector<BoardTile*>& BoardInstance::Tiles() {
  EnsureTiles();
  return _tileList;
}

BoardTile* BoardInstance::GetTile(int x, int y) {
  EnsureTiles();
  if (x < 0 || x >= Size || y < 0 || y >= Size) return nullptr;
  return _tilesOnBoard[x][y];
}

// Effects stop first, so no sweep or wave is left to restyle blocks while the tiles are emptied.
// The loop reads _tileList directly, so a board that never collected its tiles has nothing to do
// here.
void BoardInstance::OnDisable() {
  StopEffects();
  _highlightTilesOnBoard.clear();
  _shadowTilesOnBoard.clear();
  for (BoardTile* tile : _tileList) {
    tile->RemoveAllBlocks();
    tile->PrePlaceBlock = nullptr;
  }
}

// Each entry lists a stack from the bottom up, since every id is created on top of the one before.
// Only an empty or absent entry clears its tile; a filled one adds to whatever the tile already
// holds. Entries beyond the tiles are ignored.
void BoardInstance::GenerateBlocksOnBoard(const std::vector<std::string>& blockIds) {
  EnsureTiles();
  if (blockIds.size() != static_cast<size_t>(TileCount)) {
    Log::Warning("Invalid block list to set full board block");
  }
  for (size_t k = 0; k < _tileList.size(); ++k) {
    BoardTile* tile = _tileList[k];
    if (k >= blockIds.size() || blockIds[k].empty()) {
      tile->RemoveAllBlocks();
      continue;
    }
    const std::string& entry = blockIds[k];
    size_t start = 0;
    // For "a;b", start is 0 and end is 1, giving "a"; start then becomes 2, no further delimiter
    // is found, and "b" runs to the end at 3. Start becomes 4, past the size, and the loop ends.
    // Empty ids, as after a trailing delimiter, create nothing.
    while (start <= entry.size()) {
      size_t end = entry.find(BoardBlockIdDelimiter, start);
      if (end == std::string::npos) end = entry.size();
      std::string_view id(entry.data() + start, end - start);
      if (!id.empty()) tile->CreateBlockOnTop(id);
      start = end + BoardBlockIdDelimiter.size();
    }
  }
}

void BoardInstance::RemoveAllBlocksOnBoard() {
  EnsureTiles();
  for (BoardTile* tile : _tileList) tile->RemoveAllBlocks();
}

// The result has TileCount entries even if fewer tiles were collected, with entry 10x + y for tile
// (x, y). Ids are joined in the order GenerateBlocksOnBoard reads them back.
std::vector<std::string> BoardInstance::GetBlocksOnBoard() {
  EnsureTiles();
  std::vector<std::string> result(TileCount);
  for (size_t k = 0; k < _tileList.size(); ++k) {
    std::string text;
    for (BlockInstance* block : _tileList[k]->blockInstances) {
      if (!text.empty()) text += BoardBlockIdDelimiter;
      text += block->GetBlockSO() ? block->GetBlockSO()->Id : std::string();
    }
    result[k] = std::move(text);
  }
  return result;
}

std::vector<std::string> BoardInstance::GetBlockColorsOnBoard() {
  EnsureTiles();
  std::vector<std::string> result(TileCount);
  const std::string& plain = BlockInstanceManager::DefaultBlockId();
  for (size_t k = 0; k < _tileList.size(); ++k) {
    const auto& blocks = _tileList[k]->blockInstances;
    // Only plain blocks show a colour; a tile without one stays "" (the classic look).
    bool any = false;
    for (const BlockInstance* block : blocks) {
      any = any || (!block->Tint().empty() && block->GetBlockSO() && block->GetBlockSO()->Id == plain);
    }
    if (!any) continue;
    std::string text;
    for (size_t i = 0; i < blocks.size(); ++i) {
      // The delimiter depends on the index, not on whether text was written, so every block keeps
      // its place. A special block under a plain blue one gives ";blue", which ApplyBlockColors
      // matches to the second block.
      if (i > 0) text += BoardBlockIdDelimiter;
      const BlockInstance* block = blocks[i];
      if (block->GetBlockSO() && block->GetBlockSO()->Id == plain) text += block->Tint();
    }
    result[k] = std::move(text);
  }
  return result;
}

// Colours only blocks that already exist, so it has to run after GenerateBlocksOnBoard.
void BoardInstance::ApplyBlockColors(const std::vector<std::string>& blockColors) {
  EnsureTiles();
  // Colours that do not match the board (another length) are left out rather than misplaced.
  if (blockColors.size() != static_cast<size_t>(TileCount)) {
    if (!blockColors.empty()) Log::Warning("BoardInstance: {} block colours for {} tiles, shown in the classic look", blockColors.size(), TileCount);
    return;
  }
  for (size_t k = 0; k < _tileList.size(); ++k) {
    const std::string& entry = blockColors[k];
    if (entry.empty()) continue;
    auto& blocks = _tileList[k]->blockInstances;
    size_t start = 0;
    for (BlockInstance* block : blocks) {
      // When an entry has fewer parts than the stack has blocks, the remaining blocks keep their
      // tint. For ";blue", the first block gets "", the second "blue", and start is then 6, past
      // the size of 5, so a third is left alone.
      if (start > entry.size()) break;
      size_t end = entry.find(BoardBlockIdDelimiter, start);
      if (end == std::string::npos) end = entry.size();
      block->SetTint(entry.substr(start, end - start));
      start = end + BoardBlockIdDelimiter.size();
    }
  }
}

// Counts filled tiles, not blocks: a stack of three adds one.
int BoardInstance::GetNonEmptyBlocksCountOnBoard() {
  EnsureTiles();
  int count = 0;
  for (BoardTile* tile : _tileList) count += tile->HasBlocks() ? 1 : 0;
  return count;
}

// Off the board the result is the zero vector, which a caller cannot tell apart from a tile at the
// world origin.
Vector3 BoardInstance::GetTilePosition(int x, int y) {
  BoardTile* tile = GetTile(x, y);
  return tile ? tile->WorldPosition() : Vector3{};
}

// Takes one layer per index, so an index listed twice asks for two layers. Indexes off the board
// are skipped.
void BoardInstance::RemoveBlocksOnBoard(const std::vector<BlockIndex>& blockIndexList) {
  for (const BlockIndex& index : blockIndexList) {
    if (BoardTile* tile = GetTile(index.x, index.y)) tile->RemoveTopBlock();
  }
}

// An empty list changes nothing, unlike a null one.
void BoardInstance::SetHintOnTile(const std::vector<BlockIndex>* blockIndexList, bool visible) {
  EnsureTiles();
  if (!blockIndexList) {
    for (BoardTile* tile : _tileList) tile->VisibleHintOnTile(visible);
    return;
  }
  for (const BlockIndex& index : *blockIndexList) SetHintOnTile(index.x, index.y, visible);
}

void BoardInstance::SetHintOnTile(int x, int y, bool visible) {
  if (BoardTile* tile = GetTile(x, y)) tile->VisibleHintOnTile(visible);
}

void BoardInstance::SetTileEnable(const std::vector<BlockIndex>* blockIndexList, bool enable) {
  EnsureTiles();
  if (!blockIndexList) {
    for (BoardTile* tile : _tileList) tile->SetEnable(enable);
    return;
  }
  for (const BlockIndex& index : *blockIndexList) SetTileEnable(index.x, index.y, enable);
}

void BoardInstance::SetTileEnable(int x, int y, bool enable) {
  if (BoardTile* tile = GetTile(x, y)) tile->SetEnable(enable);
}

// A tile with a pre-placed block counts as filled, which is how the preview finds lines the held
// piece would complete. It reads the tile table without collecting or range checks, so the caller
// must have done both.
bool BoardInstance::IsRowFull(int x) {
  for (int y = 0; y < Size; ++y) {
    BoardTile* tile = _tilesOnBoard[x][y];
    if (!tile->HasBlocks() && !tile->PrePlaceBlock) return false;
  }
  return true;
}

bool BoardInstance::IsColumnFull(int y) {
  for (int x = 0; x < Size; ++x) {
    BoardTile* tile = _tilesOnBoard[x][y];
    if (!tile->HasBlocks() && !tile->PrePlaceBlock) return false;
  }
  return true;
}

// Both lists end empty, so a PlacePieceOnBoard or DestroyHighlightBlocks that follows finds
// nothing to act on.
void BoardInstance::ClearPreview() {
  for (BoardTile* tile : _highlightTilesOnBoard) tile->VisibleHighlightOnBlock(false);
  _highlightTilesOnBoard.clear();
  for (BoardTile* tile : _shadowTilesOnBoard) {
    tile->VisibleShadowOnBlock(false);
    tile->VisibleHighlightOnBlock(false);
    tile->SetPrePlaceBlock(nullptr);
  }
  _shadowTilesOnBoard.clear();
}

// Keeps each tile once. When a full row and a full column cross, the list holds 19 tiles rather
// than 20, and the crossing tile loses one block instead of two.
void BoardInstance::AddLineTile(BoardTile* tile) {
  if (std::find(_highlightTilesOnBoard.begin(), _highlightTilesOnBoard.end(), tile) == _highlightTilesOnBoard.end()) {
    _highlightTilesOnBoard.push_back(tile);
  }
}

// Tests the spot where the piece hovers now. Each block claims its nearest tile, and the preview
// appears only if every block got a tile of its own; on failure nothing is shown and both lists
// are empty.
bool BoardInstance::CheckSelectedPieceCanPlaceOnBoard(PieceInstance* piece) {
  if (!piece) return false;
  EnsureTiles();
  // Pre-placed blocks left from the last position would otherwise still count as filled in the row
  // and column tests below.
  ClearPreview();
  const auto& blocks = piece->BlockInstanceList();
  // Tile positions once per preview rather than once per block.
  std::array<Vector2, TileCount> tilePositions;
  for (size_t k = 0; k < _tileList.size(); ++k) tilePositions[k] = _tileList[k]->WorldPosition().XY();
  for (BlockInstance* block : blocks) {
    Vector2 position = block->GetNode().Position().XY();
    BoardTile* nearest = nullptr;
    float nearestDistance = 0;
    for (size_t k = 0; k < _tileList.size(); ++k) {
      float dx = tilePositions[k].x - position.x;
      float dy = tilePositions[k].y - position.y;
      float distance = std::sqrt(dx * dx + dy * dy);
      // The radius is about half the diagonal of a one-unit tile, so several tiles can be in
      // reach. A block 0.3 to the right of a tile's centre is 0.3 from it and 0.7 from the next,
      // and the first wins.
      if (distance > PreviewRadius) continue;
      // Strictly nearer only, so on a tie the earlier tile in board order keeps it.
      if (!nearest || distance < nearestDistance) {
        nearest = _tileList[k];
        nearestDistance = distance;
      }
    }
    // The nearest tile is chosen before it is asked whether it can take a block, with no second
    // choice. A refused or already claimed tile leaves the list short, which fails the count check
    // below.
    if (nearest && nearest->CanPlace() &&
        std::find(_shadowTilesOnBoard.begin(), _shadowTilesOnBoard.end(), nearest) == _shadowTilesOnBoard.end()) {
      _shadowTilesOnBoard.push_back(nearest);
    }
  }
  // A piece without blocks has nothing to land; it never previews.
  if (blocks.empty() || _shadowTilesOnBoard.size() != blocks.size()) {
    _shadowTilesOnBoard.clear();
    return false;
  }
  // Each block adds at most one tile, so equal counts mean that tile i belongs to block i.
  for (size_t i = 0; i < _shadowTilesOnBoard.size(); ++i) {
    // The block first: the ghost takes its picture.
    _shadowTilesOnBoard[i]->SetPrePlaceBlock(blocks[i]);
    _shadowTilesOnBoard[i]->VisibleShadowOnBlock(true);
  }
  // Runs only after every block is pre-placed, because a line may need several of the piece's
  // blocks to be full. Tiles sharing a row test it again, and AddLineTile drops the repeats.
  for (BoardTile* tile : _shadowTilesOnBoard) {
    if (IsRowFull(tile->x)) {
      for (int y = 0; y < Size; ++y) {
        _tilesOnBoard[tile->x][y]->VisibleHighlightOnBlock(true);
        AddLineTile(_tilesOnBoard[tile->x][y]);
      }
    }
    if (IsColumnFull(tile->y)) {
      for (int x = 0; x < Size; ++x) {
        _tilesOnBoard[x][tile->y]->VisibleHighlightOnBlock(true);
        AddLineTile(_tilesOnBoard[x][tile->y]);
      }
    }
  }
  return true;
}

// Places what the last successful preview recorded and ignores its argument, so it must follow
// CheckSelectedPieceCanPlaceOnBoard with no ClearPreview between. Without shadows it places
// nothing.
void BoardInstance::PlacePieceOnBoard(PieceInstance* /*piece*/) {
  for (BoardTile* tile : _shadowTilesOnBoard) {
    tile->VisibleShadowOnBlock(false);
    if (tile->PrePlaceBlock && tile->PrePlaceBlock->GetBlockSO()) {
      // The placed block keeps the colour its piece dealt it in.
      if (BlockInstance* placed = tile->CreateBlockOnTop(tile->PrePlaceBlock->GetBlockSO()->Id)) {
        placed->SetTint(tile->PrePlaceBlock->Tint());
      }
    }
    // Released last, since the kind and tint are read from it above.
    tile->SetPrePlaceBlock(nullptr);
  }
  _shadowTilesOnBoard.clear();
  // Only the look is switched off. The list stays filled, because DestroyHighlightBlocks reads it
  // to know which tiles to clear.
  for (BoardTile* tile : _highlightTilesOnBoard) tile->VisibleHighlightOnBlock(false);
}

// Removes only the top block of each listed tile, so lower layers stay. The list is emptied at the
// end, and a second call returns nothing.
std::vector<BlockAnimation> BoardInstance::DestroyHighlightBlocks() {
  std::vector<BlockAnimation> cleared;
  cleared.reserve(_highlightTilesOnBoard.size());
  for (BoardTile* tile : _highlightTilesOnBoard) {
    BlockInstance* top = tile->GetTopBlock();
    if (!top) continue;
    // The id and position are copied before RemoveTopBlock, while the block is still on its tile.
    std::string id = top->GetBlockSO() ? top->GetBlockSO()->Id : std::string();
    cleared.emplace_back(std::move(id), tile->x, tile->y, top->GetNode().Position());
    tile->RemoveTopBlock();
  }
  _highlightTilesOnBoard.clear();
  return cleared;
}

// Asks whether the shape fits at all, taking no position and leaving the current preview alone.
bool BoardInstance::CheckPieceCanPlaceOnBoard(const std::array<bool, ShapeCellCount>& shape) {
  EnsureTiles();
  return _occupancy.CanPlace(ShapeMask::FromFlags(shape));
}

bool BoardInstance::CheckPieceCanPlaceOnBoard(const PieceInstance* piece) {
  if (!piece) return false;
  EnsureTiles();
  return _occupancy.CanPlace(piece->PreparedShape());
}

int BoardInstance::GetMaxDestructionsDestroyedByPiece(const std::array<bool, ShapeCellCount>& shape) {
  EnsureTiles();
  return PlacementAnalysis::GetMaxDestructionsDestroyedByPiece(_occupancy, shape);
}

// Restores top blocks at once, without animation, and does not stop a sweep or wave in progress.
void BoardInstance::RecoverAllBlocksOnBoard() {
  EnsureTiles();
  for (BoardTile* tile : _tileList) {
    if (BlockInstance* top = tile->GetTopBlock()) top->SetStatusNormal();
  }
}

// With isDisable true the blocks turn to the fail look; with false they come back to normal. Both
// ways use a single fade when reduced motion is on.
void BoardInstance::FailAllBlocksOnBoard(bool isDisable, std::function<void()> callback) {
  EnsureTiles();
  if (isDisable) {
    StartFailSweep(std::move(callback));
    return;
  }
  if (QuietMotion::IsOn()) {
    // Reduced motion: every block fades back to its own look at once.
    std::erase_if(_reviveEffects, [](const NodeRef& effect) { return !effect.IsAlive(); });
    std::vector<BlockInstance*> blocks;
    for (BoardTile* tile : _tileList) {
      if (BlockInstance* top = tile->GetTopBlock()) blocks.push_back(top);
    }
    for (NodeRef& overlay : QuietBoardEffects::FadeBack(blocks, &GetNode(), std::move(callback))) {
      _reviveEffects.push_back(std::move(overlay));
    }
    return;
  }
  // Ring 0, the outer edge, starts last, so it alone carries the callback: its wait of 0.68 s plus
  // 0.35 s of growth ends the wave at about 1.03 s.
  for (int ring = 0; ring < 5; ++ring) StartReviveRing(ring, ring == 0 ? callback : nullptr);
}

void BoardInstance::StopEffects() {
  // The sweeps and waves are linked to the board's node and the shrinking glows die with their
  // nodes: a switched-off board plays none of them.
  Tween::Kill(&GetNode());
  // A glow may have finished and destroyed itself already, so each reference is checked before
  // use.
  for (const NodeRef& effect : _reviveEffects) {
    if (Node* node = effect.Get()) Node::Destroy(node);
  }
  _reviveEffects.clear();
}

void BoardInstance::StartFailSweep(std::function<void()> callback) {
  std::vector<BoardTile*> filled;
  for (BoardTile* tile : _tileList) {
    if (tile->HasBlocks()) filled.push_back(tile);
  }
  std::mt19937 generator(static_cast<uint32_t>(Random::NextBits()));
  // A Fisher-Yates shuffle: each pass swaps the last open place with a random one at or before it.
  // With no tile or one tile the loop does not run.
  for (size_t i = filled.size(); i > 1; --i) {
    std::uniform_int_distribution<size_t> pick(0, i - 1);
    std::swap(filled[i - 1], filled[pick(generator)]);
  }
  // The top block is looked up when the step runs, not when it is scheduled, so a tile emptied in
  // the meantime is passed over.
  auto fail = [](BoardTile* tile) {
    if (BlockInstance* top = tile->GetTopBlock()) top->SetStatusFail();
  };
  // An empty board calls back immediately, before this function returns. The check also guards the
  // filled[0] access below.
  if (filled.empty()) {
    if (callback) callback();
    return;
  }
  if (QuietMotion::IsOn()) {
    // Reduced motion: no sweep; the whole board fades to the fail look at once. (The shuffle above
    // still runs, so the shared random source moves on as it does with full motion.)
    std::vector<BlockInstance*> blocks;
    for (BoardTile* tile : filled) blocks.push_back(tile->GetTopBlock());
    for (NodeRef& overlay : QuietBoardEffects::FadeToFail(blocks, &GetNode(), std::move(callback))) {
      _reviveEffects.push_back(std::move(overlay));
    }
    return;
  }
  // The first tile turns at once; each next one 0.02 s of game time after the one before, and the
  // callback 0.02 s after the last, on a timeline rather than frame by frame, so a slow frame
  // catches up instead of stretching the sweep.
  fail(filled[0]);
  constexpr float SweepStep = 0.02f;
  Sequence sweep = Sequence::Create();
  // With five filled tiles they turn at 0, 0.02, 0.04, 0.06 and 0.08 s, and the callback comes at
  // 0.10 s. Each step captures its tile by value, because the filled list is gone once this
  // function returns.
  for (size_t i = 1; i < filled.size(); ++i) {
    sweep.AppendInterval(SweepStep).AppendCallback([fail, tile = filled[i]] { fail(tile); });
  }
  sweep.AppendInterval(SweepStep).AppendCallback([callback = std::move(callback)] {
    if (callback) callback();
  });
  // The link is what lets StopEffects end the sweep by killing the tweens of the board's node.
  sweep.SetLink(&GetNode());
}

void BoardInstance::StartReviveRing(int ring, std::function<void()> callback) {
  // Effects that ended since the last wave are gone from the list.
  std::erase_if(_reviveEffects, [](const NodeRef& effect) { return !effect.IsAlive(); });
  // The wave runs from the centre outwards: ring 4 waits 0 s, ring 3 0.17 s, and ring 0 0.68 s.
  const float delay = static_cast<float>(std::abs(ring - 4)) * 0.17f;
  // The wait is the sequence's delay, so every scale-up starts at the sequence's time 0 and ends
  // exactly at its end, where its completion is sure to run.
  Sequence wave = Sequence::Create().SetDelay(delay);
  for (BoardTile* tile : _tileList) {
    // The distance to the nearest edge names the ring. Tile (2, 7) gives min(2, 7) = 2 both ways,
    // so ring 2; tile (4, 9) touches the right edge, so ring 0. Ring 4 is the middle four tiles.
    int distance = std::min(std::min(tile->x, Size - 1 - tile->x), std::min(tile->y, Size - 1 - tile->y));
    if (distance != ring) continue;
    Node* effect = nullptr;
    if (ReviveEffectTemplate) {
      effect = Node::Instantiate(*ReviveEffectTemplate, &tile->GetNode());
    } else {
      effect = tile->GetNode().CreateChild("ReviveEffect");
      auto* glow = effect->AddComponent<Sprite>("glow");
      glow->SetColor(Color::Hex(0x8FE3FF, 0.85f));
      glow->SetSortingOrder(60);
      glow->SetSize({1.6f, 1.6f});
    }
    effect->SetLocalPosition({0, 0, 0});
    // Read before the scale is set to zero, so the glow grows to the size its template had.
    const Vector3 scale = effect->LocalScale();
    effect->SetLocalScale({0, 0, 0});
    _reviveEffects.emplace_back(effect);
    // Grown, the tile's block comes back and the glow shrinks away on its own (the shrink dies
    // with its glow, which the board removes when it is switched off).
    Tween grow = Tween::Scale(effect, scale, 0.35f).SetEase(Ease::OutBack).OnComplete([tile, effect] {
      // Empty tiles get a glow too, so there may be no block to restore.
      if (BlockInstance* top = tile->GetTopBlock()) top->SetStatusNormal();
      // The glow outlives its ring's sequence by 0.25 s, so the last ones are still shrinking when
      // the callback runs.
      Tween::Scale(effect, 0.0f, 0.25f).SetEase(Ease::InCirc).OnComplete([effect] { Node::Destroy(effect); });
    });
    wave.Insert(0, grow);
  }
  // The outer ring's sequence ends with its scale-up; the shrink runs on its own.
  if (callback) wave.OnComplete([callback = std::move(callback)] { callback(); });
  wave.SetLink(&GetNode());
}
