/*
 * Runs one classic game from start to stop by joining the stored record, the play engine, scoring,
 * the move logs and the game-over flow. StartClassicGame picks the record and its code, prepares
 * the logs and the strategy, then starts the engine, which calls back into Refill for pieces and
 * reports moves through the event bus. A placement is logged first and scored after, and both work
 * on the same in-memory record, which the save methods hand to ClassicDataManager. The engine, the
 * tutorial and the logs are given that record by address or reference, so a game has to be stopped
 * before its record is replaced.
 */
#include "classic/ClassicGameManager.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicFairDeal.h"
#include "classic/ClassicGameStartEvent.h"
#include "classic/ClassicTutorialEvent.h"
#include "classic/ClassicTutorialManager.h"
#include "classic/NoRoomMark.h"
#include "classic/TreasureBox.h"
#include "classic/TreasureEvent.h"
#include "common/DateUtil.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockColors.h"
#include "engine/BoardInstance.h"
#include "engine/EngineSound.h"
#include "engine/GameEvent.h"
#include "engine/PlayEngine.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEngineEvent.h"
#include "engine/ReplayConfirmation.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "services/RemoteConfigManager.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"
#include "ui/screens/ProgressBar.h"
#include "ui/screens/ScreenManager.h"
#include "ui/sounds/GameSetting.h"
#include "ui/theme/UITheme.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// Marks "no clear yet" in _lastClearPosition, since no real board position has infinite
// coordinates.
constexpr float Infinity = std::numeric_limits<float>::infinity();
}  // namespace

const RemoteConfigManager& ClassicGameManager::Config() { return RemoteConfigManager::CurrentOrDefaults(); }

PlayEngine* ClassicGameManager::Engine() const { return PlayEngine::Instance(); }

void ClassicGameManager::Awake() {
  SingletonComponent<ClassicGameManager>::Awake();
  _lastClearPosition = {Infinity, Infinity, Infinity};
}

void ClassicGameManager::OnEnable() {
  FindSceneParts();
  LinkScreens();
}

void ClassicGameManager::LinkScreens() {
  // The screen service may be made after the manager; the first start links it then.
  if (_screens != nullptr || ScreenManager::Instance() == nullptr) return;
  _screens = ScreenManager::Instance();
  // The returned id is the only handle for taking this listener off again; the lambda captures
  // this, so OnDisable must remove it.
  _screenSwitchListener = _screens->OnSwitchingScreens.Add(
      [this](const std::string& current, const std::string& next) { HandleScreenSwitch(current, next); });
}

void ClassicGameManager::OnDisable() {
  // Compares with the current instance before touching the pointer: if the screen service has gone
  // or been replaced, _screens may dangle and is only forgotten.
  if (_screens != nullptr && ScreenManager::Instance() == _screens) _screens->OnSwitchingScreens.Remove(_screenSwitchListener);
  _screens = nullptr;
  _screenSwitchListener = 0;
}

// The bus callbacks capture this, so both kinds of subscription end before the base class
// teardown. Unsubscribe covers the game's own list only, which is why the tutorial's is ended
// separately.
void ClassicGameManager::OnDestroy() {
  Unsubscribe();
  _tutorialSubscription.Unsubscribe();
  SingletonComponent<ClassicGameManager>::OnDestroy();
}

void ClassicGameManager::FindSceneParts() {
  _board = BoardNode != nullptr ? BoardNode->GetComponent<BoardInstance>() : nullptr;
  _goldWidget = GetNode().GetComponentInChildren<CurrencyAccountDisplayWidget>(true);
  _progressBar = GetNode().GetComponentInChildren<ProgressBar>(true);
  _treasureBox = GetNode().GetComponentInChildren<TreasureBox>(true);
}

// Does nothing while subscriptions exist. A second set would deliver each event twice, so one
// placement would be logged and scored two times.
void ClassicGameManager::Subscribe() {
  if (!_gameSubscriptions.empty()) return;
  _gameSubscriptions.push_back(
      EventBus::Subscribe<PlayEngineEvent>([this](const PlayEngineEvent& event) { OnPlayEngineEvent(event); }));
  _gameSubscriptions.push_back(EventBus::Subscribe<GameEvent>([this](const GameEvent& event) { OnGameEvent(event); }));
  _gameSubscriptions.push_back(
      EventBus::Subscribe<TreasureEvent>([this](const TreasureEvent& event) { OnTreasureEvent(event); }));
}

void ClassicGameManager::Unsubscribe() { _gameSubscriptions.clear(); }

void ClassicGameManager::StartClassicGame() {
  PlayEngine* engine = Engine();
  // Returns before the pending code and the fresh-start flag are consumed, so both still apply to
  // the next start that finds an engine.
  if (engine == nullptr) {
    Log::Error("ClassicGameManager: no play engine in the scene");
    return;
  }
  if (_board == nullptr) FindSceneParts();
  LinkScreens();
  Subscribe();
  _statistics = ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics());
  _statistics.UpdatePeriodRecord();

  const int continueChances = Config().ClassicContinueChances();
  _game = ClassicDataManager::GetGameInstance();
  _newGame = false;
  // Takes the code out of the static slot, so it starts one game only and a later start resumes
  // normally.
  std::optional<ClassicGameCode> code = std::exchange(_codeForNextStart, std::nullopt);
  if (code) {
    // A code from the command line was read before the content's version was known.
    const std::string version = RunningContentVersion();
    if (ClassicGameCode::ParseResult checked = code->CheckVersion(version); !checked.IsOk()) {
      Log::Error("--game-code: {}", ClassicGameCode::Message(checked, version));
      // With the code dropped, the start goes on as if none had been given: a live stored game is
      // resumed, and a new one is made only if there is none, it is dead or a restart asked for
      // it.
      code.reset();
    }
  }
  // A shared code is played as it was dealt, so the tutorial's own pieces do not come first.
  if (code && _statistics.TutorialIndex >= 0) _statistics.TutorialIndex = -1;
  const bool fresh = std::exchange(_startFresh, false);
  // Any one of the four reasons makes a new record; otherwise the stored game is resumed. The new
  // record is held in memory and reaches storage with the save near the end of this method.
  if (!_game || _game->IsDeadGame() || code || fresh) {
    _statistics.ResetRecordBreakStats();
    _game = ClassicDataManager::CreateGameInstance();
    _game->ReviveChances = continueChances;
    // Records the setting as it is at the start. Refill later clears this mark if even one refill
    // is dealt without the check.
    _game->FairDeals = GameSetting::FairDeals();
    if (code) _game->GameCode = code->ToText();
    _newGame = true;
  }
  // Records made elsewhere (the first-run import) carry -1.
  if (_game->ReviveChances < 0) _game->ReviveChances = continueChances;

  _streakCounter = std::make_unique<StreakCounter>([this](int streak) { _scoring.OnStreak(streak); });
  _lastClearPosition = {Infinity, Infinity, Infinity};
  _gameOver.Reset();
  _placementLog.Clear();
  // These pointers name pieces of the previous game, so they are cleared before the new panel
  // exists; NotePosition fills them again below.
  _slotPieces = {};
  NoRoomMark::HideOn(MarkedContainers());
  // Must run before the strategy is chosen and before the engine starts, because the strategy and
  // the seed of the first refill both come from _code.
  EnsureGameCode();
  // Before the engine starts: its first refill is the log's first deal.
  _moveLog.Begin(*_game, _newGame);
  // A coded game deals with its code's strategy whatever remote configuration says today.
  _strategy = _code ? _code->Strategy : ClassicPieceGenerator::SelectStrategy(Config().ClassicPieceStrategy());

  BlockColors::SetColourful(GameSetting::ColourfulBlocks());
  PlayEngineConfig config;
  config.Board = BoardNode;
  config.EnableStack = true;
  config.StackContainer = StackContainer;
  config.StackRender = StackRender;
  config.PieceContainerList = PieceContainerList;
  // Points into the _game optional itself. Resetting or reassigning _game while the engine runs
  // would pull the record from under it.
  config.GameInstanceData = &*_game;
  // Reads _strategy when a refill happens, not when the lambda is made, so the value set above has
  // to stay right for the whole game.
  config.PieceGenerator = [this](const std::vector<Node*>& containers) { return Refill(_strategy, containers); };
  config.UsePieceGenerator = !TutorialRuns();
  config.OnPause = [this] { StopRecordDuration(); };
  config.OnResume = [this] { StartRecordDuration(); };
  engine->SetConfig(config);
  engine->StartPlaying();
  _board = BoardNode != nullptr ? BoardNode->GetComponent<BoardInstance>() : nullptr;
  _running = true;
  // A resumed panel with a piece gone was partly played before this run.
  int offered = 0;
  // Counts the pieces really present. With one of three slots empty the count is 2, below a full
  // panel, so the log is told this deal was not seen from its start.
  for (PieceInstance* piece : engine->PanelPieces()) offered += piece != nullptr ? 1 : 0;
  NotePosition(true, offered == GameInstanceData::PanelSize);
  if (!_newGame && _game->MoveLog) {
    // The hint's window reaches back past the restart when the stored log leads to this board.
    RecentPlacementLog restored;
    const std::optional<RecentPlacementLog::Position>& live = _placementLog.Current();
    // The stored log is accepted only if its last position equals the one just noted from the live
    // game; otherwise the short log that starts here stays. The reference live points into
    // _placementLog, so it must not be read after the move below.
    if (live && restored.RestoreFrom(*_game->MoveLog) && restored.Current() && restored.Current()->SameAs(*live)) {
      _placementLog = std::move(restored);
    }
  }

  if (TutorialRuns()) {
    // Subscribed before the tutorial is played, so its finishing event cannot be missed even if it
    // comes at once.
    _tutorialSubscription = EventBus::Subscribe<ClassicTutorialEvent>(
        [this](const ClassicTutorialEvent& event) { OnTutorialEvent(event); });
    ClassicTutorialManager::Instance()->PlayTutorial(&*_game, &_statistics);
  }

  // Saves after the code, the move log and the first deal are in the record, and before other
  // parts hear of the start.
  SaveGameAndStatistics();
  ClassicGameStartEvent::Trigger(_game->Score, _newGame);
  _scoring.UpdateAwardBar();
}

// StartClassicGame asks this twice, to switch the piece generator off and to launch the tutorial.
// The answer must stay the same in between, or a game could begin with neither source of pieces.
bool ClassicGameManager::TutorialRuns() const {
  // Without a tutorial in the scene a new player starts on the generated pieces.
  return !IsTutorialFinished() && ClassicTutorialManager::Instance() != nullptr;
}

// Can be called again on a stopped game, since the engine is stopped only while _running is set.
// The record stays in _game, so CurrentGame still answers after a stop.
void ClassicGameManager::StopClassicGame() {
  if (PlayEngine* engine = Engine()) {
    if (_running) engine->StopPlaying();
  }
  _running = false;
  Unsubscribe();
  _gameOver.Reset();
  // Pending delays (the no-space popup, a declined revive's end) belong to the stopped game.
  StopAllRoutines();
}

void ClassicGameManager::RestartClassicGame() {
  StopClassicGame();
  // The new game replaces the old one in a single save, so no moment is left without a game.
  _game.reset();
  // Needed because StartClassicGame reads storage again, and the old game is still there; without
  // the flag it would simply be resumed.
  _startFresh = true;
  StartClassicGame();
}

// Leaves _code set whenever there is a game: read from the record if possible, otherwise made
// fresh and written back to the record. The caller saves it.
void ClassicGameManager::EnsureGameCode() {
  _code.reset();
  if (!_game) return;
  ClassicGameCode code;
  if (ClassicGameCode::FromRecord(*_game, code)) {
    _code = code;
    return;
  }
  // Warns only for a text that is present but unreadable. A record with no code, or an empty one,
  // is an ordinary case and gets its code silently.
  if (_game->GameCode && !_game->GameCode->empty()) {
    Log::Warning("ClassicGameManager: the stored game code '{}' cannot be read; the game gets a new one", *_game->GameCode);
  }
  // A game from before codes existed keeps dealing by today's strategy, now from its own seed.
  _code = ClassicGameCode::Fresh(ClassicPieceGenerator::SelectStrategy(Config().ClassicPieceStrategy()),
                                 RunningContentVersion());
  _game->GameCode = _code->ToText();
}

bool ClassicGameManager::SetColourfulBlocks(bool colourful) {
  const bool saved = GameSetting::SetColourfulBlocks(colourful);
  // Applied even when saving failed, so the look changes for this session while the caller learns
  // from the result that it was not stored.
  BlockColors::SetColourful(colourful, &SceneManager::ActiveRoot());
  return saved;
}

std::string ClassicGameManager::CurrentGameCode() const { return _code ? _code->ToText() : std::string(); }

std::string ClassicGameManager::RunningContentVersion() {
  // "" when no content-version record loaded; codes then carry none and match only each other.
  const RemoteAssetManager* registry = RemoteAssetManager::Instance();
  return registry != nullptr ? registry->GetRemoteContentVersion() : std::string();
}

std::string ClassicGameManager::StartCodeGame(const std::string& codeText) {
  ClassicGameCode code;
  const std::string version = RunningContentVersion();
  // Parsed before anything is stopped, so a mistyped code leaves the running game untouched.
  ClassicGameCode::ParseResult read = ClassicGameCode::Parse(codeText, version, code);
  if (!read.IsOk()) {
    std::string message = ClassicGameCode::Message(read, version);
    Log::Warning("ClassicGameManager: game code refused: {}", message);
    return message;
  }
  StopClassicGame();
  _game.reset();
  // Passes the code through the same slot the command line uses. Its presence alone makes
  // StartClassicGame create a new game, so _startFresh is not needed here.
  _codeForNextStart = code;
  StartClassicGame();
  return "";
}

void ClassicGameManager::HandleScreenSwitch(const std::string& current, const std::string& next) {
  if (current == "game" && next != "game") StopClassicGame();
}

void ClassicGameManager::StartRecordDuration() { _duration.Open(); }

void ClassicGameManager::StopRecordDuration() {
  // The stretch is closed against the record, or against null when there is no game, and a save
  // follows only when Close reports true.
  if (_duration.Close(_game ? &*_game : nullptr)) SaveGame();
}

void ClassicGameManager::SaveGame() {
  if (_game) ClassicDataManager::SaveGameInstance(*_game);
}

void ClassicGameManager::SaveGameAndStatistics() {
  SaveGame();
  ClassicDataManager::SaveStatistics(_statistics);
}

void ClassicGameManager::OnPlayEngineEvent(const PlayEngineEvent& event) {
  switch (event.eventType) {
    case PlayEngineEventType::PIECE_PLACED_BACK: EngineSound::PlayOneShot("block_miss"); break;
    case PlayEngineEventType::PIECE_PLACED_ON_BOARD:
      LogPlacement(event);
      _scoring.OnPiecePlaced(event.piece, event.blockDestroy.get());
      break;
    case PlayEngineEventType::PIECE_SELECTED:
      // Taken when a piece is picked up, so the log sees the board as it is before that piece is
      // put down.
      if (_game && _board != nullptr) _moveLog.SyncBoard(*_game, _board->Occupancy().Bits());
      break;
    case PlayEngineEventType::PIECE_PLACED_ON_STACK: {
      EngineSound::PlayOneShot("block_miss");
      int slot = GameMoveLog::UnknownSlot;
      for (size_t i = 0; i < _slotPieces.size(); ++i) {
        // Looks in the slots as dealt, so a piece that came from the second container gives slot
        // 1. The null check matters: a null piece would otherwise match any empty slot.
        if (event.piece != nullptr && _slotPieces[i] == event.piece) slot = static_cast<int>(i);
      }
      if (_game && event.piece != nullptr) _moveLog.Park(*_game, slot, event.piece->PieceShape());
      NotePosition(false);
      SaveGame();
      break;
    }
    case PlayEngineEventType::PIECE_IN_PANEL_REFRESHED:
      // Has to come first: it refills _slotPieces from the new panel, and the loop below reads the
      // deal from there. In the other order the previous deal would be logged again.
      NotePosition(true);
      if (_game) {
        std::array<std::optional<std::vector<std::string>>, 3> dealt;
        for (size_t i = 0; i < dealt.size(); ++i) {
          // An empty slot stays nullopt, so the logged deal keeps each shape at its own slot
          // index.
          if (_slotPieces[i] != nullptr) dealt[i] = _slotPieces[i]->PieceShape();
        }
        _moveLog.Deal(*_game, dealt);
      }
      SaveGame();
      break;
    case PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES: _gameOver.OnNoSpace(); break;
    default: break;
  }
}

void ClassicGameManager::OnGameEvent(const GameEvent& event) {
  // Restart requests raised on other screens are ignored, and the restart itself waits for the
  // player's confirmation.
  if (event.EventType != GameEventType::RequestGameRestart || event.CurrentScreen != "game") return;
  ReplayConfirmation::Ask([this] { RestartClassicGame(); });
}

void ClassicGameManager::OnTreasureEvent(const TreasureEvent& event) {
  if (event.EventType == TreasureEventType::TreasureUiEnd && event.Type == TreasureType::ClassicModeScore) {
    // A flight that lands after the game ended would change a result already kept, posted and
    // shown on the game-over popup.
    if (_gameOver.HasEnded()) {
      Log::Info("A score treasure landed after the game ended; the finished game keeps its score");
      return;
    }
    _scoring.AddTreasureScore(event.TreasureValue);
  }
}

void ClassicGameManager::OnTutorialEvent(const ClassicTutorialEvent& event) {
  if (event.TutorialEventType != ClassicTutorialEventType::AllTutorialFinished || !_game) return;
  // The tutorial has marked itself finished in the statistics it was handed (these); from now on
  // combos pay gold.
  _statistics.TutorialIndex = -1;
  // The game goes on from the board the tutorial left on screen; the steps set it on the board
  // only, so the record takes it now and a quit resumes what the player saw.
  if (_board != nullptr) {
    _game->BlocksOnBoard = _board->GetBlocksOnBoard();
    _game->UpdateBlockColorsOnBoard(_board->GetBlockColorsOnBoard());
  }
  ClassicGameStartEvent::Trigger(_game->Score, false);
  _scoring.UpdateAwardBar();
  SaveGameAndStatistics();
  // Comes last because this code runs inside that subscription's own callback.
  _tutorialSubscription.Unsubscribe();
}

// Prefers the board on screen, which can be ahead of the record while the tutorial sets it up; the
// record is the fallback when no board was found.
Bitboard ClassicGameManager::LiveOccupancy() const {
  if (_board != nullptr) return _board->Occupancy();
  return _game ? Bitboard::FromBlocksOnBoard(_game->BlocksOnBoard) : Bitboard();
}

std::vector<PieceInstance*> ClassicGameManager::Refill(ClassicPieceGenerator::Strategy strategy,
                                                       const std::vector<Node*>& containers) {
  // Without a game the answer still has one entry per container, each null.
  if (!_game) return std::vector<PieceInstance*>(containers.size(), nullptr);
  const Bitboard occupancy = LiveOccupancy();
  // Every draw of the refill comes from the game's own seed and the placements so far, so the
  // same code and the same placements deal the same pieces (fair deals included).
  std::optional<Random::ScopedSeed> seeded;
  // The scoped seed lives until this method returns, so it covers both choosing and creating the
  // pieces. Seeding from the count, not from earlier draws, means the refill after 6 placements is
  // the same whether the game ran through or was resumed after 3.
  if (_code) seeded.emplace(_code->RefillSeed(_game->PiecePlaceCount));
  const int count = static_cast<int>(containers.size());
  // The fair deal is used for one to three containers only. Any other count takes the path below
  // even with the setting on, and so ends the record's fair mark.
  if (GameSetting::FairDeals() && count >= 1 && count <= 3) {
    ClassicFairDeal::Result deal = ClassicFairDeal::Deal(*_game, occupancy, strategy, count);
    if (deal.From == ClassicFairDeal::Source::Unfair) Log::Warning("ClassicGameManager: no fair deal exists on this board");
    return ClassicPieceGenerator::Create(deal.Pieces, containers);
  }
  // A refill without the check: the game is no longer played with fair deals.
  _game->FairDeals = false;
  ClassicPieceGenerator generator(*_game, occupancy);
  return ClassicPieceGenerator::Create(generator.Generate(strategy, count), containers);
}

std::vector<Node*> ClassicGameManager::MarkedContainers() const {
  // Works on a copy, so adding the stack container does not turn it into a panel container for the
  // engine.
  std::vector<Node*> containers = PieceContainerList;
  containers.push_back(StackContainer);
  return containers;
}

void ClassicGameManager::NotePosition(bool newDeal, bool seenFromItsStart) {
  PlayEngine* engine = Engine();
  if (!_game || engine == nullptr) return;
  RecentPlacementLog::Position position;
  // Uses the record's board, as LogPlacement does, so positions and placements in the log are
  // compared from one source.
  position.Board = Bitboard::FromBlocksOnBoard(_game->BlocksOnBoard).Bits();
  const std::vector<PieceInstance*> panel = engine->PanelPieces();
  for (size_t i = 0; i < panel.size() && i < position.Panel.size(); ++i) {
    if (panel[i] != nullptr) position.Panel[i] = panel[i]->PreparedShape();
  }
  if (PieceInstance* stacked = engine->StackPiece()) position.Stack = stacked->PreparedShape();
  _placementLog.SetPosition(position, newDeal, seenFromItsStart);
  if (newDeal) {
    // Only a new deal rewrites the slots. After a park they keep the original order, so a piece
    // that has left the panel can still be traced to its slot.
    for (size_t i = 0; i < _slotPieces.size(); ++i) _slotPieces[i] = i < panel.size() ? panel[i] : nullptr;
  }
}

void ClassicGameManager::LogPlacement(const PlayEngineEvent& event) {
  PlayEngine* engine = Engine();
  if (!_game || engine == nullptr || event.piece == nullptr) return;
  BoardBits cleared = 0;
  if (event.blockDestroy) {
    for (const BlockAnimation& block : *event.blockDestroy) {
      // One bit per cell, ten to each X: X 3, Y 7 sets bit 37. The range check keeps a stray cell
      // from landing on another one, as X 0, Y 12 would set bit 12, which belongs to X 1, Y 2. A
      // cell listed twice sets the same bit.
      if (block.X >= 0 && block.X < 10 && block.Y >= 0 && block.Y < 10) cleared |= board_bits::One << (10 * block.X + block.Y);
    }
  }
  const BoardBits after = Bitboard::FromBlocksOnBoard(_game->BlocksOnBoard).Bits();
  // Relies on the engine still holding the piece as its stack piece when the event arrives.
  const bool fromStack = engine->StackPiece() == event.piece;
  _placementLog.RecordPlacement(after, cleared, event.piece->PreparedShape(), fromStack);
  int slot = fromStack ? GameMoveLog::StackSlot : GameMoveLog::UnknownSlot;
  if (!fromStack) {
    const std::vector<PieceInstance*> panel = engine->PanelPieces();
    for (size_t i = 0; i < 3; ++i) {
      // Accepts a match in the current panel or in the slots as dealt, because the panel may
      // already have let go of the piece. With no match the slot stays UnknownSlot.
      if ((i < panel.size() && panel[i] == event.piece) || _slotPieces[i] == event.piece) slot = static_cast<int>(i);
    }
  }
  // Saved with the placement's score by the scoring that follows.
  _moveLog.Place(*_game, event.piece->PieceShape(), slot, cleared);
}

// This and the V2 and V3 forms fix the strategy instead of using _strategy, but still go through
// Refill and so share its seeding and fair deal check.
std::vector<PieceInstance*> ClassicGameManager::AdaptivePieceGenerator(const std::vector<Node*>& containers) {
  return Refill(ClassicPieceGenerator::Strategy::V1, containers);
}

std::vector<PieceInstance*> ClassicGameManager::AdaptivePieceGeneratorV2(const std::vector<Node*>& containers) {
  return Refill(ClassicPieceGenerator::Strategy::V2, containers);
}

std::vector<PieceInstance*> ClassicGameManager::AdaptivePieceGeneratorV3(const std::vector<Node*>& containers) {
  return Refill(ClassicPieceGenerator::Strategy::V3, containers);
}

// Calls the generator directly, not through Refill: no seed from the game code is set, no fair
// deal is tried and the record's fair mark is left alone.
std::vector<PieceInstance*> ClassicGameManager::GenerateNewPieceList(const std::vector<Node*>& containers) {
  if (!_game) return std::vector<PieceInstance*>(containers.size(), nullptr);
  const Bitboard occupancy = LiveOccupancy();
  ClassicPieceGenerator generator(*_game, occupancy);
  return ClassicPieceGenerator::Create(generator.GenerateNewPieceList(static_cast<int>(containers.size())), containers);
}

// Bypasses Refill in the same way, so its pieces are not tied to the game code by a seed set here.
std::vector<PieceInstance*> ClassicGameManager::GenerateCustomPieceList(const std::vector<Node*>& containers,
                                                                        const std::optional<std::string>& presetName,
                                                                        int minBlocks) {
  if (!_game) return std::vector<PieceInstance*>(containers.size(), nullptr);
  const Bitboard occupancy = LiveOccupancy();
  ClassicPieceGenerator generator(*_game, occupancy);
  return ClassicPieceGenerator::Create(
      generator.GenerateCustomPieceList(static_cast<int>(containers.size()), presetName, minBlocks), containers);
}

// Asks about the live board, so during the tutorial the answer fits what the player sees. Gives
// nullopt when there is no game.
std::optional<PieceInfo> ClassicGameManager::GetPieceInfoCanPlaceOnBoard() {
  if (!_game) return std::nullopt;
  const Bitboard occupancy = LiveOccupancy();
  return ClassicPieceGenerator(*_game, occupancy).GetPieceInfoCanPlaceOnBoard();
}
