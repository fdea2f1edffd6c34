// ClassicPieceGenerator: the classic panel refills. Three strategies ("v1" AdaptivePieceGenerator,
// "v2", "v3") adapt the offer to the score s and to how full the board is (k occupied tiles):
// they pick the preset the game draws from (written into the game record, so it is saved with the
// game) and how many of the three pieces must fit, fit without clearing, or clear. The choice is
// pure: it reads the game record and the live board's occupancy and answers one PieceInfo per
// slot, so the scene-free bot and the benchmarks run the same code as the game; Create turns the
// answer into piece objects under the panel containers. Draws use the shared random source.
// Every draw ends: "draw until it fits" draws by weight among the shapes that fit, and an
// unrestricted draw when none does; an empty candidate list falls back to GenerateNewPieceList.
// Needs the definition registry and a PieceInstanceManager (for the preset draw). Main thread.
#pragma once

#include "content/PieceInfo.h"
#include "engine/Bitboard.h"
#include "engine/PieceParamEnum.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameInstanceData;
class Node;
class PieceInstance;

class ClassicPieceGenerator {
 public:
  enum class Strategy { V1 = 1, V2 = 2, V3 = 3 };
  using PieceList = std::vector<std::optional<PieceInfo>>;

  // "v2" and "v3" exactly; anything else (case and spaces count) is v1.
  static Strategy SelectStrategy(std::string_view name);

  // What v2 and v3 ask of the three slots on a board of k occupied tiles at score s.
  struct SlotPlan {
    std::array<PieceParamEnum, 3> Params{};
    int MinBlocks = 0;
    bool operator==(const SlotPlan&) const = default;
  };
  static std::string PresetV2(int score);
  static std::string PresetV3(int score);
  static SlotPlan PlanV2(int occupiedTiles, int score);
  static SlotPlan PlanV3(int occupiedTiles, int score);

  // `game` is the running game (its preset may change); `liveBoard` the board's occupancy.
  ClassicPieceGenerator(GameInstanceData& game, const Bitboard& liveBoard) : _game(game), _board(liveBoard) {}

  // One refill of `count` slots by the strategy.
  PieceList Generate(Strategy strategy, int count = 3);
  PieceList AdaptivePieceGenerator(int count = 3);
  PieceList AdaptivePieceGeneratorV2(int count = 3);
  PieceList AdaptivePieceGeneratorV3(int count = 3);
  // Preset draws; when none of the earlier pieces fits, the last one does.
  PieceList GenerateNewPieceList(int count);
  // Large pieces that fit without completing a line, drawn by the preset's weights (the game's
  // preset when none is given); no candidate: GenerateNewPieceList.
  PieceList GenerateCustomPieceList(int count, const std::optional<std::string>& presetName, int minBlocks);
  // A piece of the game's preset that fits on the live board; an unrestricted draw when no shape
  // of the preset fits; nothing when the preset has no weighted shape.
  std::optional<PieceInfo> GetPieceInfoCanPlaceOnBoard();

  // Makes the pieces under the containers of the same index (a missing piece or container gives
  // nullptr in that place).
  static std::vector<PieceInstance*> Create(const PieceList& pieces, const std::vector<Node*>& containers);

 private:
  PieceList SlotPlanPieces(const std::string& preset, const SlotPlan& plan, int count);
  std::string CurrentPreset() const;

  GameInstanceData& _game;
  const Bitboard& _board;
};
