/*
 * Keeps one game's stored state consistent while it is played and answers questions about it.
 * Board and panel updates replace what was stored, while score and collection calls add to the
 * daily targets that the progress queries read. A board update also prunes the stored colours, so
 * new colours have to be set after the board they belong to. A record read from JSON is checked by
 * OnJsonRead.
 */
#include "engine/GameInstanceData.h"

#include "engine/PieceInstance.h"
#include "engine/PlacementAnalysis.h"

#include <algorithm>

GameInstanceData::GameInstanceData(const Level& level)
    : BlocksOnBoard(level.BlocksOnBoard),
      PieceShapeProbabilityPresetName(level.PieceShapeProbabilityPresetName),
      PossibleSpecialBlocks(level.PossibleSpecialBlocks),
      PieceSequence(level.PieceSequence) {
  for (const auto& target : level.TargetsToCollect) TargetInfo.emplace_back(target);
}

std::vector<std::string> GameInstanceData::TargetBlockIdList() const {
  std::vector<std::string> ids;
  for (const auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Block) ids.push_back(target.CollectBlockId);
  }
  return ids;
}

// Leaves exactly 100 entries: a shorter list is padded with empty tiles, a longer one is cut. The
// old board is kept to find the changed tiles; if it or the colour list is not 100 long, the
// colours are dropped.
void GameInstanceData::UpdateBlocksOnBoard(const std::vector<std::string>& blockIds) {
  std::vector<std::string> previous = std::move(BlocksOnBoard);
  BlocksOnBoard.assign(100, "");
  std::copy_n(blockIds.begin(), std::min<size_t>(blockIds.size(), 100), BlocksOnBoard.begin());
  // A tile whose blocks changed loses its stored colour, so colours never land on other blocks
  // when a caller changes the board without giving new ones.
  if (BlockColorsOnBoard && BlockColorsOnBoard->size() == 100 && previous.size() == 100) {
    for (size_t k = 0; k < 100; ++k) {
      if (previous[k] != BlocksOnBoard[k]) (*BlockColorsOnBoard)[k].clear();
    }
    // Going through the setter drops the list once its last colour is cleared. It gets a copy so
    // the argument is not the member being assigned.
    UpdateBlockColorsOnBoard(std::vector<std::string>(*BlockColorsOnBoard));
  } else {
    BlockColorsOnBoard.reset();
  }
}

void GameInstanceData::FillSlot(std::optional<PieceInfo>& slot, const PieceInstance& piece) {
  if (!slot) slot = PieceInfo();
  slot->PieceShapeId = piece.PieceID();
  slot->PieceShape = piece.PieceShape();
}

void GameInstanceData::UpdatePiecesOnPanel(const std::vector<PieceInstance*>& piecesInGame) {
  PiecesOnPanel.resize(PanelSize);
  for (int i = 0; i < PanelSize; ++i) {
    // Positions past the end of the list count as empty, so a list of one piece clears slots 1 and
    // 2.
    PieceInstance* piece = i < static_cast<int>(piecesInGame.size()) ? piecesInGame[i] : nullptr;
    if (!piece) {
      PiecesOnPanel[i].reset();
    } else {
      FillSlot(PiecesOnPanel[i], *piece);
    }
  }
}

void GameInstanceData::UpdatePieceInStack(const PieceInstance* piece) {
  if (!piece) {
    PieceInStack.reset();
  } else {
    FillSlot(PieceInStack, *piece);
  }
}

// Only the first Score target advances, the same one GetTargetScore reads, and it may pass its
// required amount. Score grows with or without a target.
void GameInstanceData::AddScore(int score) {
  for (auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Score) {
      target.AmountCompleted += score;
      break;
    }
  }
  Score += score;
}

void GameInstanceData::AddCollectedBlock(const std::string& blockId) {
  for (auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Block && target.CollectBlockId == blockId) {
      target.AmountCompleted += 1;
      // Stopping here keeps one block from counting twice; IsBlockCollectionCompleted reads the
      // same first match.
      return;
    }
  }
}

void GameInstanceData::ClearBlockProbabilityInPieceGeneration(const std::string& blockId) {
  for (auto& special : PossibleSpecialBlocks) {
    if (special.BlockId == blockId) special.ProbabilityInPiece = 0;
  }
}

bool GameInstanceData::IsCompleted() const {
  // all_of is true for an empty list, so without this a game with no targets would count as
  // completed.
  if (TargetInfo.empty()) return false;
  return std::all_of(TargetInfo.begin(), TargetInfo.end(), [](const auto& t) { return t.TargetCompleted(); });
}

// Averages the targets with equal weight, each share capped at 1 so that overshooting one cannot
// hide another: 150 of 100 points and 1 of 4 blocks give (1 + 0.25) / 2 = 0.625.
float GameInstanceData::GetTargetProgress() const {
  if (TargetInfo.empty()) return 0;
  float sum = 0;
  for (const auto& target : TargetInfo) {
    // Levels need at least 1 of everything; a 0 would divide by zero, so it counts as reached.
    float share = target.AmountRequire > 0
                      ? static_cast<float>(target.AmountCompleted) / static_cast<float>(target.AmountRequire)
                      : 1.0f;
    sum += std::min(share, 1.0f);
  }
  return sum / static_cast<float>(TargetInfo.size());
}

int GameInstanceData::GetTargetScore() const {
  for (const auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Score) return target.AmountRequire;
  }
  return 0;
}

bool GameInstanceData::IsBlockCollectionCompleted(const std::string& blockId) const {
  for (const auto& target : TargetInfo) {
    if (target.Type == LevelTargetType::Block && target.CollectBlockId == blockId) return target.TargetCompleted();
  }
  return false;
}

// Empty slots are skipped, so with an empty panel the stack piece alone decides. With an empty
// stack, two unfit pieces and an empty slot are lost, but a single unfit piece is not.
bool GameInstanceData::IsDeadGame() const {
  bool allPanelPiecesUnfit = true;
  int unfitCount = 0;
  for (const auto& slot : PiecesOnPanel) {
    if (!slot) continue;
    if (PlacementAnalysis::CheckPieceCanPlaceOnBoard(BlocksOnBoard, slot->PieceShape)) {
      allPanelPiecesUnfit = false;
    } else {
      ++unfitCount;
    }
  }
  if (PieceInStack) {
    return allPanelPiecesUnfit && !PlacementAnalysis::CheckPieceCanPlaceOnBoard(BlocksOnBoard, PieceInStack->PieceShape);
  }
  return allPanelPiecesUnfit && unfitCount >= 2;
}

void GameInstanceData::UpdateBlockColorsOnBoard(const std::vector<std::string>& blockColors) {
  const bool any = std::any_of(blockColors.begin(), blockColors.end(), [](const std::string& c) { return !c.empty(); });
  if (any) {
    BlockColorsOnBoard = blockColors;
  } else {
    BlockColorsOnBoard.reset();
  }
}

nlohmann::json GameInstanceData::ToJson() const { return ToJsonValue(*this); }

std::string GameInstanceData::FromJson(const nlohmann::json& json, GameInstanceData& out) {
  return ReadJsonInto(json, out, JsonReadOptions::StrictRecords());
}

// Checks without repairing and reports the first broken limit. Exactly 5000 log entries and
// exactly 64 bytes still pass.
bool GameInstanceData::OnJsonRead(JsonReadContext& context) const {
  if (BlocksOnBoard.size() != 100) {
    return context.FailAt("BlocksOnBoard", "expected 100 tiles, found " + std::to_string(BlocksOnBoard.size()));
  }
  if (PiecesOnPanel.size() != static_cast<size_t>(PanelSize)) {
    return context.FailAt("PiecesOnPanel", "expected 3 slots, found " + std::to_string(PiecesOnPanel.size()));
  }
  if (MoveLog) {
    if (MoveLog->size() > MaxMoveLogEntries) {
      return context.FailAt("MoveLog", "holds " + std::to_string(MoveLog->size()) + " entries, at most " +
                                           std::to_string(MaxMoveLogEntries) + " are kept");
    }
    for (const std::string& entry : *MoveLog) {
      if (entry.size() > MaxMoveLogEntryBytes) return context.FailAt("MoveLog", "holds an entry longer than 64 bytes");
    }
  }
  return true;
}
