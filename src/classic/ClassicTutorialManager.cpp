/*
 * Drives a scripted sequence of steps over the normal play engine. PlayTutorial stores the
 * statistics pointer, subscribes to engine events and calls StartStep, which sets up the board and
 * panel; a matching placement then starts the StepEnd routine, which saves the next index and
 * calls StartStep again until no step is left and Finish restores normal play. The statistics
 * pointer doubles as the running flag, and _stepEnding blocks placements while a step winds down.
 * Both must be set before an engine event can be handled.
 */
#include "classic/ClassicTutorialManager.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStatistics.h"
#include "classic/ClassicTutorialEvent.h"
#include "content/BlockTypes.h"
#include "content/PieceInfo.h"
#include "content/RemoteAssetManager.h"
#include "engine/BoardInstance.h"
#include "engine/GameConstants.h"
#include "engine/GameUtils.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineEvent.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Tween.h"
#include "services/AnalyticsManager.h"
#include "services/CurrencyManager.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"

#include <optional>
#include <string>

namespace {

// Builds a panel piece from a shape id. A negative id quietly gives no piece, while an id without
// a shape gives none and is logged, so one bad id leaves a slot empty instead of stopping the
// step.
std::optional<PieceInfo> TutorialPiece(int32_t shapeId) {
  if (shapeId < 0) return std::nullopt;
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  std::shared_ptr<PieceSO> shape = registry ? registry->GetPieceSO(shapeId) : nullptr;
  if (shape == nullptr) {
    Log::Error("Tutorial piece shape {} is not defined", shapeId);
    return std::nullopt;
  }
  PieceInfo info;
  info.PieceShapeId = shapeId;
  for (size_t cell = 0; cell < info.PieceShape.size(); ++cell) {
    // Occupied cells get the default block id; the others keep their initial value and stay free.
    if (shape->PieceShape[cell]) info.PieceShape[cell] = std::string(ClassicBlockId);
  }
  return info;
}

}  // namespace

void ClassicTutorialManager::OnEnable() {
  // The currency widget is not expected below this node, so the search starts from the topmost
  // parent. If none is found, the icon keeps its earlier value.
  Node* root = &GetNode();
  while (root->Parent() != nullptr) root = root->Parent();
  if (auto* widget = root->GetComponentInChildren<CurrencyAccountDisplayWidget>(true)) _goldIcon = widget->IconNode();
}

// A flag left set by an interrupted StepEnd would make OnPlayEngineEvent ignore all later
// placements.
void ClassicTutorialManager::OnDisable() { _stepEnding = false; }

PlayEngine* ClassicTutorialManager::Engine() const { return PlayEngine::Instance(); }

const ClassicTutorialSO* ClassicTutorialManager::GetTutorialSO(int index) const {
  // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<int>(tutorialSOList.size())) return nullptr;
  return &tutorialSOList[static_cast<size_t>(index)];
}

int ClassicTutorialManager::CurrentIndex() const { return _statistics ? _statistics->TutorialIndex : -1; }

void ClassicTutorialManager::SaveStatistics() const {
  if (_statistics) ClassicDataManager::SaveStatistics(*_statistics);
}

void ClassicTutorialManager::SetEngineFlags(bool enableStack, bool usePieceGenerator) const {
  PlayEngine* engine = Engine();
  if (engine == nullptr) return;
  // The whole configuration is copied, changed in two fields and set again, so the engine's other
  // settings survive.
  PlayEngineConfig config = engine->GetConfig();
  config.EnableStack = enableStack;
  config.UsePieceGenerator = usePieceGenerator;
  engine->SetConfig(config);
}

void ClassicTutorialManager::PlayTutorial(GameInstanceData* gameInstance, ClassicGameStatistics* statistics) {
  // A finished tutorial (index -1) has nothing to play and must not refill the panel again.
  if (gameInstance == nullptr || statistics == nullptr || statistics->TutorialIndex < 0) return;
  // A step still ending from an earlier run must not move the new run on.
  StopAllRoutines();
  // The statistics must be in place before the first event or step, as OnPlayEngineEvent and
  // StepEnd both work through this pointer. It is borrowed, so its owner has to keep it alive
  // until Finish drops it.
  _game = gameInstance;
  _statistics = statistics;
  _stepEnding = false;
  if (classicGameHeader) classicGameHeader->SetActive(false);
  // The popup subscribes to the tutorial events when it is enabled, so it is shown before
  // StartStep raises TutorialStart; the other way round it would miss the first hint.
  if (PopupManager* popups = PopupManager::Instance()) popups->Show(PopupName::TUTORIAL);
  _engineSubscription =
      EventBus::Subscribe<PlayEngineEvent>([this](const PlayEngineEvent& event) { OnPlayEngineEvent(event); });
  // A tutorial resumed at a later step, say index 2, is not reported as begun again.
  if (statistics->TutorialIndex == 0) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendEventTutorialBegin();
  }
  StartStep(statistics->TutorialIndex);
}

Vector3 ClassicTutorialManager::HandPosition(ClassicTutorialPositionType type, BlockIndex tile) const {
  switch (type) {
    case ClassicTutorialPositionType::PiecePanel0:
    case ClassicTutorialPositionType::PiecePanel1:
    case ClassicTutorialPositionType::PiecePanel2: {
      // The enum value is the slot number: PiecePanel2 is 2 and reads pieceContainerList[2]. A
      // missing container gives the zero position.
      const size_t slot = static_cast<size_t>(type);
      Node* container = slot < pieceContainerList.size() ? pieceContainerList[slot] : nullptr;
      return container ? container->Position() : Vector3{};
    }
    case ClassicTutorialPositionType::Stack: {
      PlayEngine* engine = Engine();
      Node* render = engine ? engine->GetConfig().StackRender : nullptr;
      return render ? render->Position() : Vector3{};
    }
    case ClassicTutorialPositionType::Board: {
      PlayEngine* engine = Engine();
      BoardInstance* board = engine ? engine->Board() : nullptr;
      return board ? board->GetTilePosition(tile.x, tile.y) : Vector3{};
    }
  }
  return {};
}

void ClassicTutorialManager::StartStep(int index) {
  const ClassicTutorialSO* step = GetTutorialSO(index);
  // An index past the list (a shorter tutorial than the one that stored it) counts as finished.
  if (step == nullptr) {
    Finish();
    return;
  }
  if (blockMask) blockMask->SetActive(step->ShowBlockMask);
  if (stackLockIcon) stackLockIcon->SetActive(!step->IsStackEnabled);
  // The generator stays off during a step because the panel is filled from PieceIdList below;
  // Finish turns it on again.
  SetEngineFlags(step->IsStackEnabled, false);

  ClassicTutorialEvent::Trigger(ClassicTutorialEventType::TutorialStart, index,
                                HandPosition(step->HandStartPosType, step->HandStartPos),
                                HandPosition(step->HandEndPosType, step->HandEndPos));

  PlayEngine* engine = Engine();
  if (engine == nullptr) {
    Log::Error("Tutorial step {} has no play engine to run on", index);
    return;
  }
  // The panel has three slots however long the list is. The ids {-1, 4, -1} give an empty slot,
  // the four-wide bar and an empty slot; a shorter list leaves the rest empty.
  std::vector<std::optional<PieceInfo>> panel(3);
  for (size_t slot = 0; slot < 3 && slot < step->PieceIdList.size(); ++slot) panel[slot] = TutorialPiece(step->PieceIdList[slot]);
  std::vector<std::string> board(BoardInstance::TileCount);
  // BlocksOnBoard is read at the same index, so TileCount must not exceed its 100 entries.
  for (size_t i = 0; i < board.size(); ++i) {
    if (step->BlocksOnBoard[i]) board[i] = std::string(ClassicBlockId);
  }
  engine->SetBoard(board);
  engine->SetPiecesInPanel(&panel);
  if (BoardInstance* boardInstance = engine->Board()) {
    boardInstance->SetHintOnTile(&step->AvailableTiles, true);
    // The whole board is locked first and the step's tiles are opened after it; in the reverse
    // order the lock would close them again.
    boardInstance->SetTileEnable(nullptr, false);
    boardInstance->SetTileEnable(&step->AvailableTiles, true);
  }
}

void ClassicTutorialManager::OnPlayEngineEvent(const PlayEngineEvent& event) {
  if (_statistics == nullptr || _stepEnding) return;
  const ClassicTutorialSO* step = GetTutorialSO(_statistics->TutorialIndex);
  if (step == nullptr) return;
  // A board placement ends whichever step is running, but a stack placement counts just for a step
  // whose hand ends at the stack.
  if (event.eventType == PlayEngineEventType::PIECE_PLACED_ON_BOARD) {
    // Set before the routine starts, so a second placement cannot launch another StepEnd and start
    // the next step twice.
    _stepEnding = true;
    StartRoutine(StepEnd(event.blockDestroy));
  } else if (event.eventType == PlayEngineEventType::PIECE_PLACED_ON_STACK &&
             step->HandEndPosType == ClassicTutorialPositionType::Stack) {
    _stepEnding = true;
    StartRoutine(StepEnd(nullptr));
  }
}

// Runs across several frames. The list of removed blocks is taken by value so that the routine
// keeps it alive while it waits, and the step pointer points into tutorialSOList, which must not
// be changed until the routine is done.
Routine ClassicTutorialManager::StepEnd(std::shared_ptr<std::vector<BlockAnimation>> removed) {
  const int index = _statistics->TutorialIndex;
  const ClassicTutorialSO* step = GetTutorialSO(index);
  ClassicTutorialEvent::Trigger(ClassicTutorialEventType::TutorialEnd, index);
  PlayEngine* engine = Engine();
  if (BoardInstance* board = engine ? engine->Board() : nullptr) {
    board->SetHintOnTile(&step->AvailableTiles, false);
    // Nothing more may land while the step ends.
    board->SetTileEnable(nullptr, false);
  }

  // A stack placement passes null and a move that clears nothing may pass an empty list; both skip
  // the delay and the celebration.
  if (removed && !removed->empty()) {
    co_await WaitSeconds(ClearWait);
    const int lines = GameUtils::GetBlockDestroyLines(*removed);
    TweenAnimationManager* animations = TweenAnimationManager::Instance();
    if (lines >= GameConstants::ComboDestroyMinLines && step->IsComboEnabled && animations) {
      Node* layer = animations->ClassicGameAnimationContainer();
      CurrencyManager* wallet = CurrencyManager::Instance();
      const CurrencySO* gold = wallet ? wallet->GetCurrencySO(CurrencyType::GoldCoin) : nullptr;
      // The coins only show the reward of a combo; the tutorial pays nothing.
      animations->PlayInSequence("Combo", {}, layer);
      animations->PlayInSequence("FlyingCurrency", {gold, layer, _goldIcon, lines, lines}, layer);
    }
  }
  // Queued celebrations must finish before the next board replaces this one. Without an animation
  // manager there is nothing to wait for and the step goes on.
  co_await WaitUntil([] {
    TweenAnimationManager* animations = TweenAnimationManager::Instance();
    return animations == nullptr || animations->PlayInSequenceCount() == 0;
  });

  if (!step->AnalyticsStepName.empty()) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
      analytics->SendEventTutorialComplete(step->AnalyticsStepName);
    }
  }
  // Stored before the next step starts, so a game closed during that step resumes there: ending
  // index 1 stores 2.
  _statistics->TutorialIndex = index + 1;
  SaveStatistics();
  // Cleared before StartStep, otherwise the new step would ignore its own placement.
  _stepEnding = false;
  StartStep(index + 1);
}

void ClassicTutorialManager::Finish() {
  _statistics->TutorialIndex = -1;
  // Has to come before _statistics is reset below, since SaveStatistics does nothing without it.
  SaveStatistics();
  PlayEngine* engine = Engine();
  if (BoardInstance* board = engine ? engine->Board() : nullptr) {
    board->SetHintOnTile(nullptr, false);
    board->SetTileEnable(nullptr, true);
  }
  if (blockMask) blockMask->SetActive(false);
  if (stackLockIcon) stackLockIcon->SetActive(false);
  // The generator is switched on before the panel is refilled, because the refill is meant to
  // bring ordinary pieces instead of scripted ones.
  SetEngineFlags(true, true);
  if (engine) {
    engine->RefreshPiecePanel();
    engine->RequestFitCheck();
  }
  // Replacing the subscription with an empty one ends the tutorial's interest in placements before
  // the real game goes on.
  _engineSubscription = Subscription();
  if (classicGameHeader) classicGameHeader->SetActive(true);
  _game = nullptr;
  _statistics = nullptr;
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    animations->Destroy("TutorialFinished");
    if (animations->Play("TutorialFinished") != nullptr) {
      // The delayed call holds no pointer to this object and looks the animation manager up again
      // when it fires.
      Tween::DelayedCall(FinishedBannerSeconds, [] {
        if (TweenAnimationManager* manager = TweenAnimationManager::Instance()) manager->Destroy("TutorialFinished");
      }).SetLink(&GetNode());
    }
  }
  // Raised last, so a listener that starts the game finds IsRunning false, the header back and the
  // engine's settings restored.
  ClassicTutorialEvent::Trigger(ClassicTutorialEventType::AllTutorialFinished, -1);
}
