/*
 * Chooses the pieces of a classic refill from the game's score and the number of occupied tiles.
 * V2 and V3 write a preset into the game, turn score and occupancy into a slot plan and hand it to
 * a shared shape chooser; V1 picks between a filtered draw of larger shapes and the plain preset
 * draw. The plain draw is also the fallback of the others and reads the preset from the game, so a
 * strategy must store its preset before it draws.
 */
#include "classic/ClassicPieceGenerator.h"

#include "common/RandomUtil.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/GameInstanceData.h"
#include "engine/PieceInstanceManager.h"
#include "engine/PlacementAnalysis.h"
#include "engine/PresetPieceDraw.h"
#include "engine/ShapeMask.h"

namespace {
using P = PieceParamEnum;

// Slot 1 helps a young game clear its first lines; later it only has to fit.
P FirstSlot(int score, P later) { return score < 500 ? P::DestroyOneAtLeast : later; }
}  // namespace

ClassicPieceGenerator::Strategy ClassicPieceGenerator::SelectStrategy(std::string_view name) {
  if (name == "v2") return Strategy::V2;
  if (name == "v3") return Strategy::V3;
  return Strategy::V1;
}

// Later tests overwrite earlier ones, so their ascending order matters. A score of 1500 becomes
// Medium, then Hard, and stays Hard; 2001 passes all three tests and ends at Flat again.
std::string ClassicPieceGenerator::PresetV2(int score) {
  std::string preset = "Flat";
  if (score > 500) preset = "Medium";
  if (score > 1000) preset = "Hard";
  if (score > 2000) preset = "Flat";
  return preset;
}

// Above 500 the preset repeats every thousand points: remainders 0 to 800 give Flat, 801 to 999
// give Hard. So 1900 is Hard and 2000 is Flat again.
std::string ClassicPieceGenerator::PresetV3(int score) {
  if (score <= 500) return "Flat";
  return score % 1000 <= 800 ? "Flat" : "Hard";
}

// The first matching band wins, and the minimum block count shrinks as the board fills. With k =
// 55 and s = 600 the slots are CanPlaceAndNoDestroy, Random, Random with at least 2 blocks; at s =
// 499 the first becomes DestroyOneAtLeast. From k = 70 the score no longer matters.
ClassicPieceGenerator::SlotPlan ClassicPieceGenerator::PlanV2(int k, int s) {
  if (k <= 30) return {{FirstSlot(s, P::CanPlaceAndNoDestroy), P::CanPlaceAndNoDestroy, P::CanPlaceAndNoDestroy}, 4};
  if (k <= 50) return {{FirstSlot(s, P::CanPlaceAndNoDestroy), P::CanPlaceAndNoDestroy, P::Random}, 3};
  if (k <= 60) return {{FirstSlot(s, P::CanPlaceAndNoDestroy), P::Random, P::Random}, 2};
  if (k <= 69) return {{FirstSlot(s, P::CanPlaceAndRandomDestroy), P::Random, P::Random}, 0};
  return {{P::DestroyOneAtLeast, P::Random, P::Random}, 0};
}

// Unlike V2, two restricted slots and the 3-block minimum last until k = 60. From 70 tiles even a
// low score gets CanPlaceAndRandomDestroy: at s = 200, k = 69 still asks for DestroyOneAtLeast and
// k = 70 does not.
ClassicPieceGenerator::SlotPlan ClassicPieceGenerator::PlanV3(int k, int s) {
  if (k <= 30) return {{FirstSlot(s, P::CanPlaceAndNoDestroy), P::CanPlaceAndNoDestroy, P::CanPlaceAndNoDestroy}, 4};
  if (k <= 60) return {{FirstSlot(s, P::CanPlaceAndNoDestroy), P::CanPlaceAndNoDestroy, P::Random}, 3};
  if (k <= 69) return {{FirstSlot(s, P::CanPlaceAndRandomDestroy), P::Random, P::Random}, 0};
  return {{P::CanPlaceAndRandomDestroy, P::Random, P::Random}, 0};
}

std::string ClassicPieceGenerator::CurrentPreset() const { return PresetPieceDraw(_game, _board).CurrentPreset(); }

ClassicPieceGenerator::PieceList ClassicPieceGenerator::Generate(Strategy strategy, int count) {
  switch (strategy) {
    case Strategy::V2: return AdaptivePieceGeneratorV2(count);
    case Strategy::V3: return AdaptivePieceGeneratorV3(count);
    case Strategy::V1: break;
  }
  return AdaptivePieceGenerator(count);
}

// Up to 500 points the game's preset is left as it was. Above that the stored name and the
// filtered draw can differ: at score 700 with 40 tiles the game holds Medium while the draw uses
// Hard weights and at least 3 blocks. The stored name takes effect above 60 tiles or when the
// filtered draw falls back.
ClassicPieceGenerator::PieceList ClassicPieceGenerator::AdaptivePieceGenerator(int count) {
  const int score = _game.Score;
  if (score <= 500) return GenerateNewPieceList(count);
  _game.PieceShapeProbabilityPresetName = score > 1000 ? "Hard" : "Medium";
  const int occupied = _board.OccupiedCount();
  if (occupied <= 30) return GenerateCustomPieceList(count, "Hard", 4);
  if (occupied <= 60) return GenerateCustomPieceList(count, "Hard", 3);
  return GenerateNewPieceList(count);
}

ClassicPieceGenerator::PieceList ClassicPieceGenerator::AdaptivePieceGeneratorV2(int count) {
  _game.PieceShapeProbabilityPresetName = PresetV2(_game.Score);
  return SlotPlanPieces(*_game.PieceShapeProbabilityPresetName, PlanV2(_board.OccupiedCount(), _game.Score), count);
}

ClassicPieceGenerator::PieceList ClassicPieceGenerator::AdaptivePieceGeneratorV3(int count) {
  _game.PieceShapeProbabilityPresetName = PresetV3(_game.Score);
  return SlotPlanPieces(*_game.PieceShapeProbabilityPresetName, PlanV3(_board.OccupiedCount(), _game.Score), count);
}

ClassicPieceGenerator::PieceList ClassicPieceGenerator::SlotPlanPieces(const std::string& preset, const SlotPlan& plan,
                                                                       int count) {
  std::vector<PieceParamEnum> params(plan.Params.begin(), plan.Params.end());
  std::optional<PlacementAnalysis::PieceSOList> shapes =
      PlacementAnalysis::ChoosePieceShapes(_game.BlocksOnBoard, preset, plan.MinBlocks, 0, params);
  // No eligible shape within the bound (or a bad board list): the preset draw still offers pieces.
  bool empty = !shapes;
  if (shapes) {
    for (const auto& shape : *shapes) empty = empty || !shape;
  }
  // One missing shape discards the whole set, since the plan describes the three slots together.
  if (empty) return GenerateNewPieceList(count);
  PieceList pieces;
  for (int i = 0; i < count; ++i) {
    if (i < static_cast<int>(shapes->size())) {
      pieces.emplace_back(PieceInfo(*(*shapes)[static_cast<size_t>(i)], BlockInstanceManager::DefaultBlockId()));
    } else {
      // A plan has three slots, so a larger count is padded with empty entries to keep the list at
      // the requested length.
      pieces.emplace_back(std::nullopt);
    }
  }
  return pieces;
}

ClassicPieceGenerator::PieceList ClassicPieceGenerator::GenerateNewPieceList(int count) {
  return PresetPieceDraw(_game, _board).DrawPanel(count);
}

ClassicPieceGenerator::PieceList ClassicPieceGenerator::GenerateCustomPieceList(
    int count, const std::optional<std::string>& presetName, int minBlocks) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (registry == nullptr) return GenerateNewPieceList(count);
  // The shapes that fit on the stored board, complete no line at best and have minBlocks blocks
  // (the placement filter's rule, on prepared shapes), weighted under the preset.
  const std::string preset = presetName.value_or(CurrentPreset());
  const Bitboard stored = Bitboard::FromBlocksOnBoard(_game.BlocksOnBoard);
  const auto& shapes = registry->PieceSOList();
  const std::vector<ShapeMask>& masks = PresetPieceDraw::RegistryMasks(shapes);
  std::vector<const PieceSO*> weighted;
  std::vector<float> weights;
  for (size_t i = 0; i < shapes.size(); ++i) {
    float weight = 0;
    // The eligibility call also fills in the weight, which is used only when it answers true.
    if (masks[i].CellCount() < minBlocks || !shapes[i]->IsEligibleForPreset(preset, &weight)) continue;
    if (stored.BestLineCount(masks[i]) != 0) continue;
    // Both lists grow together, so an index drawn from the weights also selects the matching
    // shape.
    weighted.push_back(shapes[i].get());
    weights.push_back(weight);
  }
  if (weighted.empty()) return GenerateNewPieceList(count);
  PieceList pieces;
  for (int i = 0; i < count; ++i) {
    // Draws are independent and nothing is removed, so a shape can appear more than once in a
    // panel. Each piece was tested alone against the stored board, not together with the others.
    const int index = RandomUtil::SpecifyProbabilityRandom(weights);
    pieces.emplace_back(PieceInfo(*weighted[static_cast<size_t>(index)], BlockInstanceManager::DefaultBlockId()));
  }
  return pieces;
}

std::optional<PieceInfo> ClassicPieceGenerator::GetPieceInfoCanPlaceOnBoard() {
  return PresetPieceDraw(_game, _board).DrawFitting();
}

std::vector<PieceInstance*> ClassicPieceGenerator::Create(const PieceList& pieces, const std::vector<Node*>& containers) {
  return PresetPieceDraw::Create(pieces, containers);
}
