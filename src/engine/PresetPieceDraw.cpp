/*
 * Draws the pieces for a panel from the game's current preset and builds them in their containers.
 * DrawPanel draws freely and tests the results against the board; if nothing has fitted by the
 * last slot, that slot is drawn from the fitting shapes alone. Create then makes the piece
 * objects, slot by slot.
 */
#include "engine/PresetPieceDraw.h"

#include "common/RandomUtil.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/GameInstanceData.h"
#include "engine/PieceInstanceManager.h"
#include "engine/ShapeMask.h"

// Masks are kept between calls and rebuilt when the first piece's address or the number of pieces
// changes. Entry i belongs to pieces[i], which DrawFitting relies on.
const std::vector<ShapeMask>& PresetPieceDraw::RegistryMasks(const std::vector<std::shared_ptr<PieceSO>>& pieces) {
  static const PieceSO* first = nullptr;
  static size_t count = 0;
  static std::vector<ShapeMask> masks;
  const PieceSO* head = pieces.empty() ? nullptr : pieces.front().get();
  if (head != first || pieces.size() != count || masks.size() != pieces.size()) {
    masks.clear();
    for (const auto& piece : pieces) masks.push_back(ShapeMask::FromPieceSO(*piece));
    first = head;
    count = pieces.size();
  }
  return masks;
}

std::string PresetPieceDraw::CurrentPreset() const { return _game.PieceShapeProbabilityPresetName.value_or("Default"); }

bool PresetPieceDraw::Fits(const PieceInfo& piece) const {
  return _board.CanPlace(ShapeMask::FromPieceShape(piece.PieceShape));
}

std::optional<PieceInfo> PresetPieceDraw::DrawAny() const {
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  if (factory == nullptr) return std::nullopt;
  return factory->GetRandomPieceShape(CurrentPreset(), &_game.PossibleSpecialBlocks);
}

std::optional<PieceInfo> PresetPieceDraw::DrawFitting() const {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (registry == nullptr || PieceInstanceManager::Instance() == nullptr) return std::nullopt;
  const std::string preset = CurrentPreset();
  // Drawing again until a shape fits is the same as one draw by weight among the shapes that fit.
  std::vector<const PieceSO*> fitting;
  std::vector<float> weights;
  const auto& shapes = registry->PieceSOList();
  const std::vector<ShapeMask>& masks = RegistryMasks(shapes);
  for (size_t i = 0; i < shapes.size(); ++i) {
    float weight = 0;
    // Both lists grow together, so the index drawn from the weights also names the shape.
    if (_board.CanPlace(masks[i]) && shapes[i]->IsEligibleForPreset(preset, &weight)) {
      fitting.push_back(shapes[i].get());
      weights.push_back(weight);
    }
  }
  // With no eligible shape that fits, an ordinary draw is returned, so callers cannot take a fit
  // for granted. This also keeps an empty weight list out of the draw below.
  if (fitting.empty()) return DrawAny();
  PieceInfo info(*fitting[static_cast<size_t>(RandomUtil::SpecifyProbabilityRandom(weights))],
                 BlockInstanceManager::DefaultBlockId());
  if (!_game.PossibleSpecialBlocks.empty()) {
    info.RandomDecideSpecialBlocksOnPiece(_game.PossibleSpecialBlocks, BlockInstanceManager::DefaultBlockId());
  }
  return info;
}

PresetPieceDraw::PieceList PresetPieceDraw::DrawPanel(int count) const {
  PieceList pieces;
  bool anyFits = false;
  for (int i = 0; i < count; ++i) {
    // With a count of 3, slots 0 and 1 are free draws and slot 2 is forced only if neither of them
    // fits. With a count of 1 the single slot is forced at once.
    std::optional<PieceInfo> piece = (i < count - 1 || anyFits) ? DrawAny() : DrawFitting();
    // Each piece is tested alone against the present board, not against the board after the other
    // pieces are placed.
    if (piece && !anyFits) anyFits = Fits(*piece);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<PieceInstance*> PresetPieceDraw::Create(const PieceList& pieces, const std::vector<Node*>& containers) {
  std::vector<PieceInstance*> created;
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  for (size_t i = 0; i < containers.size(); ++i) {
    PieceInstance* piece = nullptr;
    if (factory != nullptr && i < pieces.size() && pieces[i] && containers[i] != nullptr) {
      piece = factory->CreateWithPieceInfo(*pieces[i], containers[i]);
    }
    // Null is pushed too, so the result has one entry per container and index i stays slot i.
    created.push_back(piece);
  }
  return created;
}
