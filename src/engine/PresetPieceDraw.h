// PresetPieceDraw: the panel draws both modes share. A refill draws each piece from the game's
// preset (with the record's special blocks); when none of the earlier pieces fits the live board,
// the last one is drawn among the shapes that fit (an unrestricted draw when none fits, so the
// draw always ends and the no-space step can end the game). Create turns the answer into piece
// objects under the panel containers. Pure over the record and the occupancy; draws use the
// shared random source. Needs the definition registry and a PieceInstanceManager. Main thread.
#pragma once

#include "content/PieceInfo.h"
#include "engine/Bitboard.h"
#include "engine/ShapeMask.h"

#include <memory>

#include <optional>
#include <string>
#include <vector>

class GameInstanceData;
class Node;
class PieceSO;
class PieceInstance;

class PresetPieceDraw {
 public:
  using PieceList = std::vector<std::optional<PieceInfo>>;

  PresetPieceDraw(GameInstanceData& game, const Bitboard& liveBoard) : _game(game), _board(liveBoard) {}

  // One piece of the preset, no fit asked.
  std::optional<PieceInfo> DrawAny() const;
  // A piece of the preset that fits the live board; DrawAny when no shape of the preset fits.
  std::optional<PieceInfo> DrawFitting() const;
  // `count` preset draws; when none of the earlier pieces fits, the last one does.
  PieceList DrawPanel(int count) const;
  bool Fits(const PieceInfo& piece) const;
  // The game's preset name ("Default" when it names none).
  std::string CurrentPreset() const;

  // Makes the pieces under the containers of the same index (a missing piece or container gives
  // nullptr in that place).
  static std::vector<PieceInstance*> Create(const PieceList& pieces, const std::vector<Node*>& containers);
  // The registry's shapes prepared for bitboard tests once, in registry order; prepared again
  // when the registry's list changes.
  static const std::vector<ShapeMask>& RegistryMasks(const std::vector<std::shared_ptr<PieceSO>>& pieces);

 private:
  GameInstanceData& _game;
  const Bitboard& _board;
};
