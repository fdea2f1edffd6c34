#include "classic/ClassicGameManager.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStartEvent.h"
#include "classic/ClassicTutorialEvent.h"
#include "classic/ClassicTutorialManager.h"
#include "classic/TreasureBox.h"
#include "classic/TreasureEvent.h"
#include "common/DateUtil.h"
#include "engine/BoardInstance.h"
#include "engine/EngineSound.h"
#include "engine/GameEvent.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineEvent.h"
#include "engine/ReplayConfirmation.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "services/RemoteConfigManager.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"
#include "ui/screens/ProgressBar.h"
#include "ui/screens/ScreenManager.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {
constexpr float Infinity = std::numeric_limits<float>::infinity();
}  // namespace

const RemoteConfigManager& ClassicGameManager::Config() {
  if (RemoteConfigManager* config = RemoteConfigManager::Instance()) return *config;
  // Getters of a configuration that was never started answer the built-in defaults.
  static const RemoteConfigManager defaults;
  return defaults;
}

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
  _screenSwitchListener = _screens->OnSwitchingScreens.Add(
      [this](const std::string& current, const std::string& next) { HandleScreenSwitch(current, next); });
}

void ClassicGameManager::OnDisable() {
  if (_screens != nullptr && ScreenManager::Instance() == _screens) _screens->OnSwitchingScreens.Remove(_screenSwitchListener);
  _screens = nullptr;
  _screenSwitchListener = 0;
}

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
  if (!_game || _game->IsDeadGame()) {
    _statistics.ResetRecordBreakStats();
    _game = ClassicDataManager::CreateGameInstance();
    _game->ReviveChances = continueChances;
    _newGame = true;
  }
  // Records made elsewhere (the first-run import) carry -1.
  if (_game->ReviveChances < 0) _game->ReviveChances = continueChances;

  _streakCounter = std::make_unique<StreakCounter>([this](int streak) { _scoring.OnStreak(streak); });
  _lastClearPosition = {Infinity, Infinity, Infinity};
  _gameOver.Reset();
  _strategy = ClassicPieceGenerator::SelectStrategy(Config().ClassicPieceStrategy());

  PlayEngineConfig config;
  config.Board = BoardNode;
  config.EnableStack = true;
  config.StackContainer = StackContainer;
  config.StackRender = StackRender;
  config.PieceContainerList = PieceContainerList;
  config.GameInstanceData = &*_game;
  config.PieceGenerator = [this](const std::vector<Node*>& containers) { return Refill(_strategy, containers); };
  config.UsePieceGenerator = !TutorialRuns();
  config.OnPause = [this] { StopRecordDuration(); };
  config.OnResume = [this] { StartRecordDuration(); };
  engine->SetConfig(config);
  engine->StartPlaying();
  _board = BoardNode != nullptr ? BoardNode->GetComponent<BoardInstance>() : nullptr;
  _running = true;

  if (TutorialRuns()) {
    _tutorialSubscription = EventBus::Subscribe<ClassicTutorialEvent>(
        [this](const ClassicTutorialEvent& event) { OnTutorialEvent(event); });
    ClassicTutorialManager::Instance()->PlayTutorial(&*_game, &_statistics);
  }

  SaveGameAndStatistics();
  ClassicGameStartEvent::Trigger(_game->Score, _newGame);
  _scoring.UpdateAwardBar();
}

bool ClassicGameManager::TutorialRuns() const {
  // Without a tutorial in the scene a new player starts on the generated pieces.
  return !IsTutorialFinished() && ClassicTutorialManager::Instance() != nullptr;
}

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
  ClassicDataManager::DeleteGameInstance();
  _game.reset();
  StartClassicGame();
}

void ClassicGameManager::HandleScreenSwitch(const std::string& current, const std::string& next) {
  if (current == "game" && next != "game") StopClassicGame();
}

void ClassicGameManager::StartRecordDuration() { _duration.Open(); }

void ClassicGameManager::StopRecordDuration() {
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
    case PlayEngineEventType::PIECE_PLACED_ON_BOARD: _scoring.OnPiecePlaced(event.piece, event.blockDestroy.get()); break;
    case PlayEngineEventType::PIECE_PLACED_ON_STACK:
      EngineSound::PlayOneShot("block_miss");
      SaveGame();
      break;
    case PlayEngineEventType::PIECE_IN_PANEL_REFRESHED: SaveGame(); break;
    case PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES: _gameOver.OnNoSpace(); break;
    default: break;
  }
}

void ClassicGameManager::OnGameEvent(const GameEvent& event) {
  if (event.EventType != GameEventType::RequestGameRestart || event.CurrentScreen != "game") return;
  ReplayConfirmation::Ask([this] { RestartClassicGame(); });
}

void ClassicGameManager::OnTreasureEvent(const TreasureEvent& event) {
  if (event.EventType == TreasureEventType::TreasureUiEnd && event.Type == TreasureType::ClassicModeScore) {
    _scoring.AddTreasureScore(event.TreasureValue);
  }
}

void ClassicGameManager::OnTutorialEvent(const ClassicTutorialEvent& event) {
  if (event.TutorialEventType != ClassicTutorialEventType::AllTutorialFinished || !_game) return;
  // The tutorial has marked itself finished in the statistics it was handed (these); from now on
  // combos pay gold.
  _statistics.TutorialIndex = -1;
  ClassicGameStartEvent::Trigger(_game->Score, false);
  _scoring.UpdateAwardBar();
  SaveGameAndStatistics();
  _tutorialSubscription.Unsubscribe();
}

Bitboard ClassicGameManager::LiveOccupancy() const {
  if (_board != nullptr) return _board->Occupancy();
  return _game ? Bitboard::FromBlocksOnBoard(_game->BlocksOnBoard) : Bitboard();
}

std::vector<PieceInstance*> ClassicGameManager::Refill(ClassicPieceGenerator::Strategy strategy,
                                                       const std::vector<Node*>& containers) {
  if (!_game) return std::vector<PieceInstance*>(containers.size(), nullptr);
  const Bitboard occupancy = LiveOccupancy();
  ClassicPieceGenerator generator(*_game, occupancy);
  return ClassicPieceGenerator::Create(generator.Generate(strategy, static_cast<int>(containers.size())), containers);
}

std::vector<PieceInstance*> ClassicGameManager::AdaptivePieceGenerator(const std::vector<Node*>& containers) {
  return Refill(ClassicPieceGenerator::Strategy::V1, containers);
}

std::vector<PieceInstance*> ClassicGameManager::AdaptivePieceGeneratorV2(const std::vector<Node*>& containers) {
  return Refill(ClassicPieceGenerator::Strategy::V2, containers);
}

std::vector<PieceInstance*> ClassicGameManager::AdaptivePieceGeneratorV3(const std::vector<Node*>& containers) {
  return Refill(ClassicPieceGenerator::Strategy::V3, containers);
}

std::vector<PieceInstance*> ClassicGameManager::GenerateNewPieceList(const std::vector<Node*>& containers) {
  if (!_game) return std::vector<PieceInstance*>(containers.size(), nullptr);
  const Bitboard occupancy = LiveOccupancy();
  ClassicPieceGenerator generator(*_game, occupancy);
  return ClassicPieceGenerator::Create(generator.GenerateNewPieceList(static_cast<int>(containers.size())), containers);
}

std::vector<PieceInstance*> ClassicGameManager::GenerateCustomPieceList(const std::vector<Node*>& containers,
                                                                        const std::optional<std::string>& presetName,
                                                                        int minBlocks) {
  if (!_game) return std::vector<PieceInstance*>(containers.size(), nullptr);
  const Bitboard occupancy = LiveOccupancy();
  ClassicPieceGenerator generator(*_game, occupancy);
  return ClassicPieceGenerator::Create(
      generator.GenerateCustomPieceList(static_cast<int>(containers.size()), presetName, minBlocks), containers);
}

std::optional<PieceInfo> ClassicGameManager::GetPieceInfoCanPlaceOnBoard() {
  if (!_game) return std::nullopt;
  const Bitboard occupancy = LiveOccupancy();
  return ClassicPieceGenerator(*_game, occupancy).GetPieceInfoCanPlaceOnBoard();
}
