/*
 * Runs one day's game around the shared play engine. StartDailyGame places the record in
 * _gameInstance and gives the engine a pointer to it; the engine answers through the pause, resume
 * and refill hooks and through PlayEngineEvent. A placement goes from score and targets to the
 * move log, then to animations, the streak counter, the save and the completion check.
 * _gameInstance also serves as the state flag: failure and completion empty it, and handlers that
 * find it empty do nothing to the game. Whatever reads the record (analytics, finished games,
 * events, popups) must therefore run before the reset.
 */
#include "daily/DailyGameManager.h"

#include "common/DateUtil.h"
#include "content/RemoteAssetManager.h"
#include "daily/DailyDataEvent.h"
#include "daily/DailyDataManager.h"
#include "daily/DailyGameEvent.h"
#include "daily/DailyGameScreen.h"
#include "daily/DailyPieceGenerator.h"
#include "engine/BlockAnimationEvent.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BoardInstance.h"
#include "engine/EngineSound.h"
#include "engine/GameEvent.h"
#include "engine/GameUtils.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineEvent.h"
#include "engine/ReplayConfirmation.h"
#include "engine/PlayEngineUtil.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "services/AdmobManager.h"
#include "services/AnalyticsManager.h"
#include "services/RemoteConfigManager.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ScreenManager.h"

#include <algorithm>
#include <limits>

namespace {
// Marks a destroy position that is not known yet; the first placement with a destroy list replaces
// it.
constexpr float Infinity = std::numeric_limits<float>::infinity();
std::string _applicationVersion = "0.0.0";
}  // namespace

void DailyGameManager::SetApplicationVersion(std::string version) { _applicationVersion = std::move(version); }

const RemoteConfigManager& DailyGameManager::Config() { return RemoteConfigManager::CurrentOrDefaults(); }

PlayEngine* DailyGameManager::Engine() const { return PlayEngine::Instance(); }

void DailyGameManager::BackToCalendar() {
  ScreenManager* screens = ScreenManager::Instance();
  if (screens == nullptr) return;
  if (!screens->backStack.empty()) screens->Back(CalendarScreenId);
  // Covers both an empty back stack and a back step that did not end on the calendar.
  if (screens->CurrentScreenId() != CalendarScreenId) screens->Show(CalendarScreenId, true, false);
}

// 0.75 + 0.02 * 100 gives 2.75 seconds. The same value goes to the game-over popup, so its first
// page waits for the sweep.
float DailyGameManager::FailAnimationSeconds() { return NoSpaceDelay + FailSweepStep * 100; }

bool DailyGameManager::CanOfferRevive(int reviveChances, float progress, float threshold, bool adReady) {
  return reviveChances > 0 && progress >= threshold && adReady;
}

// Gathers the inputs for the static rule from the held record, the config and the ads service.
// Without an ads service the ad counts as not ready.
bool DailyGameManager::CanOfferRevive() const {
  if (!_gameInstance) return false;
  AdmobManager* ads = AdmobManager::Instance();
  return CanOfferRevive(_gameInstance->ReviveChances, _gameInstance->GetTargetProgress(),
                        static_cast<float>(Config().DailyReviveProgressThreshold()),
                        ads != nullptr && ads->CheckRewardBasedVideo());
}

void DailyGameManager::OnEnable() {
  _blockDestroyPosition = {Infinity, Infinity, Infinity};
  LinkScreens();
}

// Called on enable and again at each start, because the screen manager may not exist yet when this
// component is enabled. The check on _screens keeps it to one listener.
void DailyGameManager::LinkScreens() {
  if (_screens != nullptr || ScreenManager::Instance() == nullptr) return;
  _screens = ScreenManager::Instance();
  _screenSwitchListener = _screens->OnSwitchingScreens.Add([this](const std::string& current, const std::string& next) {
    // Switching from the daily screen to itself must not stop the game, so both names are tested.
    if (current == ScreenId && next != ScreenId) StopDailyGame();
  });
}

void DailyGameManager::OnDisable() {
  // The kept pointer is used only while it is still the live instance, so a screen manager that
  // has gone away is not touched.
  if (_screens != nullptr && ScreenManager::Instance() == _screens) _screens->OnSwitchingScreens.Remove(_screenSwitchListener);
  // A null pointer lets the next LinkScreens register again.
  _screens = nullptr;
  _screenSwitchListener = 0;
}

void DailyGameManager::OnDestroy() {
  // The handlers capture this component, so they must go before it does.
  Unsubscribe();
  SingletonComponent<DailyGameManager>::OnDestroy();
}

void DailyGameManager::Subscribe() {
  // A start without a stop in between would otherwise handle each engine event twice and score a
  // placement double.
  if (!_gameSubscriptions.empty()) return;
  _gameSubscriptions.push_back(
      EventBus::Subscribe<PlayEngineEvent>([this](const PlayEngineEvent& event) { OnPlayEngineEvent(event); }));
  _gameSubscriptions.push_back(EventBus::Subscribe<GameEvent>([this](const GameEvent& event) { OnGameEvent(event); }));
}

// Dropping the handles also empties the list that Subscribe tests, so the next start can subscribe
// again.
void DailyGameManager::Unsubscribe() { _gameSubscriptions.clear(); }

void DailyGameManager::SynchronizeDailyFilesBasedOnRemoteAsset() {
  DailyDataManager::InitializeDataDir();
  if (RemoteAssetManager* registry = RemoteAssetManager::Instance()) {
    for (const auto& group : registry->DailyLevelGroupList()) DailyDataManager::CreateAndInitializeMonthFile(*group);
  }
  // Sent with or without a registry, after the month files that could be made.
  DailyDataEvent::Trigger(DailyDataEventType::InitializationCompleted);
}

// Does nothing without a record or a day, so callers need not check. After a fail or a completion
// this keeps a late save from writing the record back.
void DailyGameManager::SaveGame() {
  if (_gameInstance && !_dayOfGameInstance.empty()) DailyDataManager::SaveGameInstance(_dayOfGameInstance, *_gameInstance);
}

// Prepares the record in a local and moves it into _gameInstance only when it is ready. A day that
// yields no record returns early and leaves the held record and day as they were.
void DailyGameManager::StartDailyGame(const std::string& day) {
  LinkScreens();
  Subscribe();
  std::optional<GameInstanceData> record = DailyDataManager::GetGameInstance(day);
  bool newGame = false;
  if (!record) {
    RemoteAssetManager* registry = RemoteAssetManager::Instance();
    const Level* level = registry != nullptr ? registry->GetDailyLevel(day) : nullptr;
    record = DailyDataManager::CreateGameInstance(day, level);
    if (!record) {
      Log::Error("No game instance data on date {}", day);
      return;
    }
    record->StartApplicationVersion = _applicationVersion;
    record->StartTime = DateUtil::NowString();
    record->ReviveChances = Config().DailyReviveMaxCount();
    // The log is begun before the first save, so the stored record holds the start of its log from
    // the beginning.
    BeginMoveLog(*record, true);
    DailyDataManager::SaveGameInstance(day, *record);
    newGame = true;
  } else {
    BeginMoveLog(*record, false);
  }
  // Records of an older form kept only the day.
  if (DateUtil::IsDayPattern(record->StartTime)) {
    record->StartTime = DateUtil::ConvertDayPatternToTimePattern(record->StartTime);
    DailyDataManager::SaveGameInstance(day, *record);
  }
  // The record must be in its final place before the engine config takes its address below.
  _gameInstance = std::move(record);
  _dayOfGameInstance = day;
  _newGame = newGame;
  _waitingForCompletion = false;
  _blockDestroyPosition = {Infinity, Infinity, Infinity};
  // A new counter for each start, so a streak from the previous game does not carry over.
  _streakCounter = std::make_unique<StreakCounter>([this](int streak) { HandleStreak(streak); });
  // Emptied before StartPlaying, because a refill during it reports back through LogDeal, which
  // fills these slots.
  _slotPieces = {};

  PlayEngine* engine = Engine();
  if (engine == nullptr) {
    Log::Error("DailyGameManager: no play engine in the scene");
    return;
  }
  PlayEngineConfig config;
  config.Board = BoardNode;
  config.EnableStack = true;
  config.StackContainer = StackContainer;
  config.StackRender = StackRender;
  config.PieceContainerList = PieceContainerList;
  // Points at the value inside the optional, so the engine sees the changes made here. The pointer
  // is good only until _gameInstance is reset.
  config.GameInstanceData = &*_gameInstance;
  config.PieceGenerator = [this](const std::vector<Node*>& containers) { return GenerateNewPieceList(containers); };
  config.UsePieceGenerator = true;
  // Play time follows the engine's own pause and resume, so any code that pauses the engine also
  // closes the running stretch.
  config.OnPause = [this] { StopRecordDuration(); };
  config.OnResume = [this] { StartRecordDuration(); };
  engine->SetConfig(config);
  engine->StartPlaying();
  // A stored panel comes back in its slots without a refill; the log dealt it before.
  const std::vector<PieceInstance*> panel = engine->PanelPieces();
  for (size_t i = 0; i < _slotPieces.size(); ++i) {
    // Fills only empty slots, so what LogDeal set during StartPlaying stays.
    if (_slotPieces[i] == nullptr && i < panel.size()) _slotPieces[i] = panel[i];
  }
  _running = true;
  // Sent last, so listeners find the engine started and the manager already holding the record.
  DailyGameEvent::Trigger(DailyGameEventType::GameStart, &*_gameInstance, day, newGame);
}

// Brings running block animations to their end at once instead of leaving them to run on after the
// game stops.
void DailyGameManager::KillTrackedAnimations() {
  // Completing a tween runs its finish notification, which edits the list: work on a copy.
  std::map<uint64_t, TrackedAnimation> tracked;
  tracked.swap(_blockAnimationList);
  for (auto& [id, entry] : tracked) {
    // Collect copies are tracked without a list, so there is no tween to complete for them here;
    // their entries are just dropped.
    if (!entry.List || entry.Index >= entry.List->size()) continue;
    BlockAnimation& animation = (*entry.List)[entry.Index];
    // 0 stands for no tween. A value of 0x0000000300000005 unpacks to index 5 and generation 3.
    if (animation.Tween != 0) {
      // The sweep packs the tween id as generation << 32 | index.
      Sequence(TweenId{static_cast<uint32_t>(animation.Tween & 0xFFFFFFFFu), static_cast<uint32_t>(animation.Tween >> 32)})
          .Complete();
    }
    if (Node* object = animation.AnimationObject.Get()) Node::Destroy(object);
  }
  // Drops entries that the notifications may have added to the live list meanwhile.
  _blockAnimationList.clear();
}

// Animations end first, while the subscriptions and the engine are still in place. Stopping the
// routines last cancels a waiting combo, fail sweep or completion result. The record stays in
// _gameInstance, which RestartDailyGame relies on to report and delete it.
void DailyGameManager::StopDailyGame() {
  KillTrackedAnimations();
  if (PlayEngine* engine = Engine(); engine != nullptr && _running) engine->StopPlaying();
  _running = false;
  _waitingForCompletion = false;
  Unsubscribe();
  StopAllRoutines();
}

void DailyGameManager::SendLevelEndEvent() {
  if (!_gameInstance) {
    Log::Warning("DailyGameManager: Can not log event daily game level end. Game instance is null.");
    return;
  }
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  if (analytics == nullptr) return;
  const float progress = _gameInstance->GetTargetProgress();
  // Stays empty when the start time cannot be parsed; the event is sent all the same.
  std::string startDate;
  if (std::optional<DateTime> start = DateUtil::Parse(_gameInstance->StartTime, DateUtil::TimePattern)) {
    startDate = DateUtil::Format(*start, DateUtil::DayPattern);
  }
  analytics->SendEventDailyChallengeLevelEnd(_dayOfGameInstance, AnalyticsManager::DailyLevelScore(progress, progress >= 1),
                                             startDate, _gameInstance->PlayDuration);
}

void DailyGameManager::RestartDailyGame() {
  // The confirmation may be answered after the player has left the daily screen; the restart is
  // then ignored.
  if (_screens != nullptr && _screens->CurrentScreenId() != ScreenId) return;
  const std::string day = _dayOfGameInstance;
  StopDailyGame();
  // After FailDailyGame the record is already gone, so a retry from the game-over page neither
  // reports the level end twice nor deletes again.
  if (_gameInstance) {
    SendLevelEndEvent();
    // With the stored record deleted, StartDailyGame finds none and builds a new one from the
    // level. An abandoned game is not added to the finished games.
    DailyDataManager::DeleteGameInstance(day);
    _gameInstance.reset();
    _pieceRewardCount = 0;
  }
  if (!day.empty()) StartDailyGame(day);
}

// The report and the finished copy read the record, so they come before the delete and the reset.
// The engine is paused last: its pause hook then finds no record, and the deleted one is not saved
// again.
void DailyGameManager::FailDailyGame() {
  if (!_gameInstance) return;
  SendLevelEndEvent();
  KeepFinishedGame(false);
  DailyDataManager::DeleteGameInstance(_dayOfGameInstance);
  _gameInstance.reset();
  _pieceRewardCount = 0;
  if (PlayEngine* engine = Engine()) engine->PausePlaying();
}

void DailyGameManager::ReviveDailyGame() {
  if (!_gameInstance) return;
  _gameInstance->ReviveChances -= 1;
  EngineSound::PlayOneShot("Revive");
  PlayEngine* engine = Engine();
  if (engine == nullptr) return;
  if (BoardInstance* board = engine->Board()) board->RecoverAllBlocksOnBoard();
  // Set before RefreshPiecePanel, whose refill takes the first of the two rewards, so one is left
  // for the next refill.
  _pieceRewardCount = RevivePieceRewardCount;
  // The log must hold the revive before the new deal, the order in which things happened.
  _moveLog.Revive(*_gameInstance);
  engine->RemoveAllPiecesFromGame();
  _gameInstance->PieceInStack.reset();
  // These pointers belong to the pieces just removed; LogDeal fills the slots again from the new
  // panel.
  _slotPieces = {};
  std::vector<PieceInstance*> pieces = engine->RefreshPiecePanel();
  LogDeal();
  SaveGame();
  // The panel animation may end after the game has gone, so the record is checked again when the
  // callback runs.
  auto resume = [this] {
    if (PlayEngine* playing = Engine(); playing != nullptr && _gameInstance) playing->ResumePlaying();
  };
  if (Screen != nullptr && !pieces.empty()) {
    Screen->PlayPiecesInPanelAnimation(pieces, resume);
  } else {
    // Without a screen or pieces there is no animation to call back, and the engine would stay
    // paused.
    resume();
  }
}

std::vector<PieceInstance*> DailyGameManager::GenerateNewPieceList(const std::vector<Node*>& containers) {
  // One null for each container keeps the result as long as the panel expects.
  if (!_gameInstance) return std::vector<PieceInstance*>(containers.size(), nullptr);
  PlayEngine* engine = Engine();
  BoardInstance* board = engine != nullptr ? engine->Board() : nullptr;
  // The live board is preferred; the record's blocks stand in when there is no board.
  const Bitboard occupancy = board != nullptr ? board->Occupancy() : Bitboard::FromBlocksOnBoard(_gameInstance->BlocksOnBoard);
  DailyPieceGenerator generator(*_gameInstance, occupancy);
  const int count = static_cast<int>(containers.size());
  // After a revive the count goes 2, 1, 0 over two reward refills; from then on the common draw is
  // used.
  if (_pieceRewardCount > 0) {
    _pieceRewardCount -= 1;
    return PresetPieceDraw::Create(generator.Reward(count), containers);
  }
  return PresetPieceDraw::Create(generator.Common(count), containers);
}

void DailyGameManager::StartRecordDuration() { _duration.Open(); }

void DailyGameManager::StopRecordDuration() {
  if (_dayOfGameInstance.empty()) return;
  // A pause can come after the record was dropped, as in FailDailyGame; Close then gets null and
  // SaveGame has nothing to write.
  if (_duration.Close(_gameInstance ? &*_gameInstance : nullptr)) SaveGame();
}

void DailyGameManager::OnPlayEngineEvent(const PlayEngineEvent& event) {
  switch (event.eventType) {
    case PlayEngineEventType::PIECE_PLACED_ON_BOARD: HandlePiecePlacedOnBoard(event.piece, event.blockDestroy); break;
    case PlayEngineEventType::PIECE_PLACED_ON_STACK:
      EngineSound::PlayOneShot("block_miss");
      if (_gameInstance && event.piece != nullptr) {
        // The slot must be looked up before the line below forgets the piece.
        _moveLog.Park(*_gameInstance, SlotOf(event.piece), event.piece->PieceShape());
        // Parked again later, it comes from the stack, not from its old slot.
        std::replace(_slotPieces.begin(), _slotPieces.end(), event.piece, static_cast<PieceInstance*>(nullptr));
      }
      SaveGame();
      break;
    case PlayEngineEventType::PIECE_PLACED_BACK: EngineSound::PlayOneShot("block_miss"); break;
    // The deal and its log entry go to disk in one save, so a resumed record does not hold one
    // without the other.
    case PlayEngineEventType::PIECE_IN_PANEL_REFRESHED:
      LogDeal();
      SaveGame();
      break;
    case PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES: HandleNoSpace(); break;
    default: break;
  }
}

// Ids start at 1, so 0 can mean "not started". The entry shares ownership of the list, which keeps
// the indexed animation alive while it is tracked.
uint64_t DailyGameManager::Track(std::shared_ptr<std::vector<BlockAnimation>> list, size_t index) {
  const uint64_t id = _nextAnimationId++;
  _blockAnimationList.emplace(id, TrackedAnimation{std::move(list), index});
  return id;
}

// A null destroy list means the placement cleared nothing. The order matters: everything read from
// the piece comes before RemovePieceFromGame, and the completion check comes after every score
// change.
void DailyGameManager::HandlePiecePlacedOnBoard(PieceInstance* piece,
                                                const std::shared_ptr<std::vector<BlockAnimation>>& destroyed) {
  if (piece == nullptr) {
    Log::Error("DailyGameManager: HandlePiecePlacedOnBoard: piece is null");
    return;
  }
  if (!_gameInstance) return;
  EngineSound::PlayOneShot("block_place");
  const int targetScore = _gameInstance->GetTargetScore();
  int increase = GameUtils::GetPiecePlacementScore(piece);
  int lines = 0;
  bool combo = false;
  BoardBits cleared = 0;
  // Before the engine lets the piece go: it still knows whether the piece came from the stack.
  int slot = GameMoveLog::UnknownSlot;
  if (PlayEngine* engine = Engine(); engine != nullptr && engine->StackPiece() == piece) {
    slot = GameMoveLog::StackSlot;
  } else {
    slot = SlotOf(piece);
  }
  if (destroyed) {
    Vector3 sum;
    for (const BlockAnimation& block : *destroyed) sum = sum + block.InitialPosition;
    // An empty list divides by 1 instead of 0. Blocks at x 2, 3 and 4 give a centre of 3, where
    // the streak animation will be placed.
    const float count = destroyed->empty() ? 1.0f : static_cast<float>(destroyed->size());
    _blockDestroyPosition = {sum.x / count, sum.y / count, 0};
    increase += GameUtils::GetBlockDestroyScore(*destroyed);
    lines = GameUtils::GetBlockDestroyLines(destroyed.get());
    combo = GameUtils::IsComboDestroy(*destroyed);
    for (const BlockAnimation& block : *destroyed) {
      // Cell X 3, Y 7 becomes bit 37. Blocks off the 10 by 10 board are skipped, as their bit
      // would be wrong or out of range.
      if (block.X >= 0 && block.X < 10 && block.Y >= 0 && block.Y < 10) cleared |= board_bits::One << (10 * block.X + block.Y);
    }
    const std::vector<std::string> targets = _gameInstance->TargetBlockIdList();
    for (const BlockAnimation& block : *destroyed) {
      if (std::find(targets.begin(), targets.end(), block.BlockId) == targets.end()) continue;
      _gameInstance->AddCollectedBlock(block.BlockId);
      // Tested after each block, so a target reached in the middle of a large clear stops being
      // dealt before the next refill.
      if (_gameInstance->IsBlockCollectionCompleted(block.BlockId)) {
        _gameInstance->ClearBlockProbabilityInPieceGeneration(block.BlockId);
      }
    }
  }
  _gameInstance->AddScore(increase);
  _gameInstance->PiecePlaceCount += 1;
  _gameInstance->LineClearCount += lines;
  _moveLog.Place(*_gameInstance, piece->PieceShape(), slot, cleared, BlockInstanceManager::DefaultBlockId());

  if (destroyed) {
    for (size_t i = 0; i < destroyed->size(); ++i) {
      // Both callbacks share this id: OnStart stores what Track returns and OnComplete erases that
      // entry. If an animation completes without having started, erasing 0 removes nothing.
      auto id = std::make_shared<uint64_t>(0);
      (*destroyed)[i].OnStart = [this, id, list = destroyed, i] { *id = Track(list, i); };
      (*destroyed)[i].OnComplete = [this, id] { _blockAnimationList.erase(*id); };
    }
    // The collect copies are taken before the destroy sweep begins to work on the originals.
    StartCollectAnimations(*destroyed);
    PlayEngineUtil::DestroyBlockList(destroyed.get());
  }
  // The combo animation belongs to levels with a score target; levels without one skip it.
  if (combo && targetScore >= 1) {
    StartRoutine(DailyComboRoutine(lines, increase));
  }
  // Reports the score without a streak bonus; HandleStreak sends its own change when its animation
  // ends.
  DailyGameEvent::Trigger(DailyGameEventType::ScoreChange, &*_gameInstance);
  // The slot and shape have been read by now, and the piece is not used past this line.
  if (PlayEngine* engine = Engine()) engine->RemovePieceFromGame(piece);
  // Can call HandleStreak, whose bonus then counts in the save and the completion check below.
  // With a target of 100 and a score of 95, a bonus of 10 completes the level.
  if (_streakCounter) _streakCounter->AddPlacePieceCount(destroyed != nullptr);
  // One save for the placement, its log entry and its streak bonus, so a kill never keeps the
  // placement without the bonus its log implies.
  SaveGame();
  CheckCompletion();
}

void DailyGameManager::StartCollectAnimations(const std::vector<BlockAnimation>& destroyed) {
  std::vector<BlockAnimation> copies;
  BlockInstanceManager* blocks = BlockInstanceManager::Instance();
  for (const BlockAnimation& block : destroyed) {
    std::shared_ptr<BlockSO> definition = blocks != nullptr ? blocks->GetBlockSO(block.BlockId) : nullptr;
    if (!definition || !definition->Collectable) continue;
    BlockAnimation copy = BlockAnimation::CopyOf(block);
    auto id = std::make_shared<uint64_t>(0);
    // Tracked only so that the combo and the completion result wait until the flying block has
    // landed.
    copy.OnStart = [this, id] { *id = Track(nullptr, 0); };
    copy.OnComplete = [this, id] { _blockAnimationList.erase(*id); };
    copies.push_back(std::move(copy));
  }
  // Lowest Y first, and within a row the highest X first: (4,0), (2,0), (3,1).
  std::stable_sort(copies.begin(), copies.end(), [](const BlockAnimation& a, const BlockAnimation& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.X > b.X;
  });
  for (size_t k = 0; k < copies.size(); ++k) {
    // The blocks leave one after another, at 0.1, 0.25, 0.4 seconds and so on.
    BlockAnimationEvent::Trigger(BlockAnimationType::Collect, copies[k], 0.1f + 0.15f * static_cast<float>(k));
  }
}

Routine DailyGameManager::DailyComboRoutine(int lines, int increase) {
  // The block animations enter the list only when they start. Without this frame the list could
  // still be empty and the wait would end at once.
  co_await NextFrame();
  co_await WaitUntil([this] { return _blockAnimationList.empty(); });
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  if (animations == nullptr) co_return;
  animations->PlayInSequence(DailyComboTweenAnimationName, {lines, increase}, animations->DailyGameAnimationContainerCenter());
}

void DailyGameManager::HandleStreak(int streak) {
  if (!_streakCounter || !_gameInstance) return;
  const int score = GameUtils::GetStreakScore(streak);
  _gameInstance->AddScore(score);
  // Names the first target block in collect levels and stays empty in score levels.
  std::string blockId;
  if (_gameInstance->IsBlockCollectTarget()) {
    std::vector<std::string> targets = _gameInstance->TargetBlockIdList();
    if (!targets.empty()) blockId = targets.front();
  }
  SaveGame();
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  if (animations == nullptr) return;
  // Keeps the animation's x between 1 and 6, so a clear centred at 8.5 is shown at 6.
  const Vector3 position{std::clamp(_blockDestroyPosition.x, 1.0f, 6.0f), _blockDestroyPosition.y, _blockDestroyPosition.z};
  animations->PlayInSequence(StreakTweenAnimationName, {streak, score, position, blockId},
                             animations->DailyGameAnimationContainerCenter(), [this] {
                               // The animation can outlive the game, so the record is checked
                               // again before it is reported.
                               if (_gameInstance) DailyGameEvent::Trigger(DailyGameEventType::ScoreChange, &*_gameInstance);
                             });
}

void DailyGameManager::HandleNoSpace() {
  // A last placement can both finish the level and leave no room; completion wins and no game-over
  // popup is shown.
  if (!_gameInstance || _gameInstance->IsCompleted()) return;
  PlayEngine* engine = Engine();
  if (engine != nullptr) engine->PausePlaying();
  // The manager is passed as a parameter because a coroutine keeps its parameters in its frame,
  // while captures would die with this temporary lambda at the first wait.
  StartRoutine([](DailyGameManager* self) -> Routine {
    co_await WaitSeconds(NoSpaceDelay);
    if (PlayEngine* playing = self->Engine()) {
      if (BoardInstance* board = playing->Board()) board->FailAllBlocksOnBoard(false);
    }
    EngineSound::PlayOneShot("gameOver");
  }(this));
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr) return;
  // The popup reads these by position: record, day, delay in seconds, and whether to offer revive.
  // It is shown at once and does its own waiting.
  PopupData inData{*_gameInstance, _dayOfGameInstance, FailAnimationSeconds(), CanOfferRevive()};
  popups->Show(PopupName::DAILY_GAME_OVER, &inData);
}

void DailyGameManager::OnGameEvent(const GameEvent& event) {
  // Other screens send the same request for their own games, so the screen name is tested too.
  if (event.EventType != GameEventType::RequestGameRestart || event.CurrentScreen != ScreenId) return;
  ReplayConfirmation::Ask([this] { RestartDailyGame(); });
}

// Block entries, the two named animations and the screen's target animation are separate sources;
// the completion result waits for all three.
bool DailyGameManager::IsAnyAnimationPlaying() const {
  if (!_blockAnimationList.empty()) return true;
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    if (animations->IsAnimationPlaying(DailyComboTweenAnimationName) || animations->IsAnimationPlaying(StreakTweenAnimationName))
      return true;
  }
  return Screen != nullptr && Screen->IsTargetAnimationPlaying();
}

void DailyGameManager::CheckCompletion() {
  if (!_gameInstance || !_gameInstance->IsCompleted()) return;
  Log::Info("Level completed and exit daily game play");
  // Kept at once: the record is complete on disk already, and the result may wait for animations.
  KeepFinishedGame(true);
  // Stops further moves and closes the play time stretch while the record is still held, so the
  // last stretch can be added to it.
  if (PlayEngine* engine = Engine()) engine->PausePlaying();
  _waitingForCompletion = true;
  StartRoutine(CompletionRoutine());
}

Routine DailyGameManager::CompletionRoutine() {
  // Gives animations begun by the last placement a frame to start; otherwise the wait below could
  // find nothing playing.
  co_await NextFrame();
  co_await WaitWhile([this] { return IsAnyAnimationPlaying(); });
  _waitingForCompletion = false;
  // The wait can be long, and the record may have been dropped during it.
  if (!_gameInstance) co_return;
  SendLevelEndEvent();
  // Refreshed before the event goes out, so listeners that read the month find this day's result
  // in it.
  DailyDataManager::RefreshMonthIndexData(DateUtil::DayStringToMonth(_dayOfGameInstance));
  DailyGameEvent::Trigger(DailyGameEventType::GameComplete, &*_gameInstance, _dayOfGameInstance);
  if (PopupManager* popups = PopupManager::Instance()) {
    PopupData inData{*_gameInstance, _dayOfGameInstance};
    popups->Show(PopupName::DAILY_GAME_COMPLETE, &inData);
  }
  // The stored record stays on disk, unlike after a fail. The day is kept as well, so a later
  // restart still knows which day to start.
  _gameInstance.reset();
  _pieceRewardCount = 0;
}

void DailyGameManager::BeginMoveLog(GameInstanceData& record, bool newGame) {
  // A record nothing happened in yet (made before its log could start) gets one from its level.
  const bool untouched = !record.MoveLog && record.PiecePlaceCount == 0 && record.Score == 0 && !record.PieceInStack &&
                         std::none_of(record.PiecesOnPanel.begin(), record.PiecesOnPanel.end(),
                                      [](const auto& slot) { return slot.has_value(); });
  // A stored record without a log but with a piece on its panel is not fresh: its earlier deals
  // are unknown, so no level board is laid.
  const bool fresh = newGame || untouched;
  _moveLog.Begin(record, fresh);
  if (fresh) _moveLog.LayBoard(record, BlockInstanceManager::DefaultBlockId());
}

void DailyGameManager::LogDeal() {
  PlayEngine* engine = Engine();
  if (!_gameInstance || engine == nullptr) return;
  const std::vector<PieceInstance*> panel = engine->PanelPieces();
  // The log takes exactly three slots. A short panel or an empty slot leaves its entry without a
  // value, so the slot numbers still match.
  std::array<std::optional<std::vector<std::string>>, 3> dealt;
  for (size_t i = 0; i < dealt.size(); ++i) {
    _slotPieces[i] = i < panel.size() ? panel[i] : nullptr;
    if (_slotPieces[i] != nullptr) dealt[i] = _slotPieces[i]->PieceShape();
  }
  _moveLog.Deal(*_gameInstance, dealt);
}

// Looks in the live panel first, then in the remembered slots, for a piece the engine has already
// taken out. A piece lifted from the middle slot is still found at 1.
int DailyGameManager::SlotOf(const PieceInstance* piece) const {
  if (piece == nullptr) return GameMoveLog::UnknownSlot;
  if (PlayEngine* engine = Engine()) {
    const std::vector<PieceInstance*> panel = engine->PanelPieces();
    for (size_t i = 0; i < panel.size() && i < 3; ++i) {
      if (panel[i] == piece) return static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < _slotPieces.size(); ++i) {
    if (_slotPieces[i] == piece) return static_cast<int>(i);
  }
  return GameMoveLog::UnknownSlot;
}

// Reads the held record, so callers run it before they reset _gameInstance.
void DailyGameManager::KeepFinishedGame(bool won) {
  if (!_gameInstance || _dayOfGameInstance.empty()) return;
  DailyDataManager::AddFinishedGame(DailyFinishedGame::Ended(*_gameInstance, _dayOfGameInstance, won));
}
