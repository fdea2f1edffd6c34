/*
 * Runs a playable board scene around the play engine, optionally fed by a level file. Register
 * stores a builder, and Build checks the level before it makes any node, then fills the component
 * that Start sets going. StartGame makes a new record, lends the engine a raw pointer to it, and
 * names GeneratePieces as the source of pieces. The engine answers through PlayEngineEvent, where
 * OnPlayEngineEvent changes the score, the message and the game-over state. Once the game is over,
 * Update waits for a tap and runs StartGame again, so _record and _streak are replaced for each
 * game while _level stays.
 */
#include "samples/BoardPlayground.h"

#include "runtime/AtomicFile.h"

#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BlockPictures.h"
#include "engine/BoardDriver.h"
#include "engine/EngineSound.h"
#include "engine/GameUtils.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Canvas.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"
#include "runtime/StateDump.h"
#include "runtime/Text.h"
#include "runtime/Sequence.h"
#include "runtime/Time.h"
#include "runtime/Tween.h"
#include "ui/theme/UITheme.h"

#include <fstream>
#include <sstream>

// Works on a local Level and returns at the first problem found, with the file, the entry and its
// index in the message. `out` is written only after the last check, so a caller's level is
// unchanged on any failure.
std::string BoardPlayground::LoadLevelFile(const std::filesystem::path& path, Level& out) {
  // A regular file of at most 4 MiB, opened without waiting on a FIFO.
  StorageValue<std::string> text = AtomicFile::Read(path, 4u * 1024u * 1024u);
  if (!text.IsOk()) return "cannot read level file: " + text.Status.Message;
  Level level;
  if (std::string problem = Level::Parse(text.Value, level); !problem.empty()) {
    return "level file " + path.string() + ": " + problem;
  }
  // The registry is needed from here on, since ids in a well-formed file still have to name loaded
  // definitions.
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  if (!registry) return "no block and piece definitions are loaded";
  auto knownBlock = [&](const std::string& id) {
    for (const auto& block : registry->BlockSOList()) {
      if (block->Id == id) return true;
    }
    return false;
  };
  auto knownPiece = [&](int id) {
    for (const auto& piece : registry->PieceSOList()) {
      if (piece->PieceID == id) return true;
    }
    return false;
  };
  const std::string where = "level file " + path.string() + ": ";
  for (size_t k = 0; k < level.BlocksOnBoard.size(); ++k) {
    std::stringstream stack(level.BlocksOnBoard[k]);
    std::string id;
    // Each board entry is a stack of block ids split at ';'. An empty entry gives no ids and
    // passes as an empty cell, "a;b" checks a and then b, and "a;;b" is refused because its middle
    // id is empty.
    while (std::getline(stack, id, ';')) {
      if (id.empty() || !knownBlock(id)) {
        return where + "BlocksOnBoard[" + std::to_string(k) + "]: unknown block id \"" + id + "\"";
      }
    }
  }
  for (size_t i = 0; i < level.PieceSequence.size(); ++i) {
    const PieceInfo& piece = level.PieceSequence[i];
    if (!knownPiece(piece.PieceShapeId)) {
      return where + "PieceSequence[" + std::to_string(i) + "]: unknown piece shape id " +
             std::to_string(piece.PieceShapeId);
    }
    // The shape id was looked up just above, which is why the definition is used without a null
    // test.
    auto definition = registry->GetPieceSO(piece.PieceShapeId);
    for (int k = 0; k < ShapeCellCount; ++k) {
      // A block id must stand exactly where the shape has a cell. A shape cell that is set with an
      // empty id compares true with false and is refused, as is an id where the shape has none; an
      // empty id on an unset cell compares true with true and passes.
      if (piece.PieceShape[k].empty() != !definition->PieceShape[k]) {
        return where + "PieceSequence[" + std::to_string(i) + "]: PieceShape does not match shape " +
               std::to_string(piece.PieceShapeId) + " at cell " + std::to_string(k);
      }
      // Unlike a board entry, a piece cell holds a single id, so it is not split at ';'.
      if (!piece.PieceShape[k].empty() && !knownBlock(piece.PieceShape[k])) {
        return where + "PieceSequence[" + std::to_string(i) + "]: unknown block id \"" + piece.PieceShape[k] + "\"";
      }
    }
  }
  for (size_t i = 0; i < level.PossibleSpecialBlocks.size(); ++i) {
    const auto& special = level.PossibleSpecialBlocks[i];
    if (!knownBlock(special.BlockId)) {
      return where + "PossibleSpecialBlocks[" + std::to_string(i) + "]: unknown block id \"" + special.BlockId + "\"";
    }
    // Both ends are allowed: 0 and 1 pass, 1.01 does not.
    if (special.ProbabilityInPiece < 0 || special.ProbabilityInPiece > 1) {
      return where + "PossibleSpecialBlocks[" + std::to_string(i) + "]: ProbabilityInPiece must be from 0 to 1";
    }
  }
  // The weighted generator draws by this preset once the authored pieces run out, so a preset
  // without shapes is refused here instead of surfacing in the middle of a game.
  if (registry->GetPieceSOListByPresetName(level.PieceShapeProbabilityPresetName).empty()) {
    return where + "PieceShapeProbabilityPresetName: no piece shape has weights for preset \"" +
           level.PieceShapeProbabilityPresetName + "\"";
  }
  out = std::move(level);
  return "";
}

// The level is loaded before the first node is created, so a refusal leaves `root` as it was. The
// layout and level are set on the component here because StartGame reads them when Start runs.
std::string BoardPlayground::Build(Node& root, const std::string& levelFile) {
  std::optional<Level> level;
  if (!levelFile.empty()) {
    Level loaded;
    if (std::string problem = LoadLevelFile(levelFile, loaded); !problem.empty()) return problem;
    level = std::move(loaded);
  }
  BoardLayout layout = BoardLayout::Build(root);
  Node* node = root.CreateChild("BoardPlayground");
  auto* playground = node->AddComponent<BoardPlayground>();
  playground->_layout = layout;
  playground->_level = std::move(level);

  // The score sits in the middle of the band above the board and the message in the room under
  // the panel, wherever the screen's shape put them.
  Node* canvas = root.CreateChild("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  const BoardLayout::Column& place = layout.Place;
  playground->_scoreText = UITheme::Label(canvas, "Score", "", {0.5f, layout.ScreenFractionOf(place.ScoreY)}, {680, 110},
                                          {0, 0}, 80, UITheme::OnColor, TextAlign::MiddleCenter, true);
  playground->_messageText =
      UITheme::Label(canvas, "Message", "", {0.5f, layout.ScreenFractionOf(place.ViewBottom + place.BottomHeight / 2)},
                     {680, 50}, {0, 0}, 30, UITheme::Gold, TextAlign::MiddleCenter, true);
  for (Text* text : {playground->_scoreText, playground->_messageText}) {
    text->SetShadow({true, Color(0, 0, 0, 0.45f), {0, -3}});
  }
  return "";
}

// The path is captured by value because the builder runs later, when the caller's string may be
// gone. A refused level is logged and the scene gets no playground.
void BoardPlayground::Register(const std::string& levelFile) {
  SceneManager::Register(SceneName, [levelFile](Node& root) {
    if (std::string problem = Build(root, levelFile); !problem.empty()) Log::Error("{}", problem);
  });
}

void BoardPlayground::OnEnable() {
  SubscribeWhileEnabled<PlayEngineEvent>([this](const PlayEngineEvent& event) { OnPlayEngineEvent(event); });
}

void BoardPlayground::Start() {
  // The section id is kept so that OnDestroy can take the section out again. The callback captures
  // nothing, so it holds no pointer to this component.
  _stateSection = StateDump::AddSection("board", [] { return BoardDriver::StateJson(); });
  StartGame();
}

// Serves both the first game and every restart. Without an engine in the layout it returns before
// it touches any state.
void BoardPlayground::StartGame() {
  PlayEngine* engine = _layout.Engine;
  if (!engine) return;
  // The engine was given a raw pointer to the record, and the next line destroys the old record,
  // so play has to stop first.
  engine->StopPlaying();
  _record = _level ? std::make_unique<GameInstanceData>(*_level) : std::make_unique<GameInstanceData>();
  if (!_record->PieceShapeProbabilityPresetName) _record->PieceShapeProbabilityPresetName = "Default";
  // The authored pieces are copied into a queue of their own; GeneratePieces shortens the queue
  // and the record's sequence together.
  _authoredPieces.assign(_record->PieceSequence.begin(), _record->PieceSequence.end());
  // The callback reaches the record through `this`, so it adds to whichever record is current. The
  // message shows one more than the value passed in: a streak of 1 reads "x2".
  _streak = std::make_unique<StreakCounter>([this](int streak) {
    _record->AddScore(GameUtils::GetStreakScore(streak));
    if (_messageText) _messageText->SetText(UITheme::Localized("Celebration.STREAK") + " x" + std::to_string(streak + 1));
  });
  _gameOver = false;
  PlayEngineConfig config;
  config.Board = _layout.Board;
  config.EnableStack = true;
  config.StackContainer = _layout.StackContainer;
  config.StackRender = _layout.StackRender;
  config.PieceContainerList = _layout.PieceContainerList;
  // _record keeps ownership; the engine only borrows the pointer until the next StartGame replaces
  // the record.
  config.GameInstanceData = _record.get();
  config.PieceGenerator = [this](const std::vector<Node*>& containers) { return GeneratePieces(containers); };
  config.UsePieceGenerator = true;
  engine->SetConfig(config);
  engine->StartPlaying();
  if (_messageText) _messageText->SetText("");
  ShowScore();
}

// Returns one entry per container, in the same order, or an empty list when there is no piece
// factory. With five authored pieces and three containers, the first call deals three, and the
// second deals the last two and one weighted piece.
std::vector<PieceInstance*> BoardPlayground::GeneratePieces(const std::vector<Node*>& containers) {
  std::vector<PieceInstance*> pieces;
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  if (!factory) return pieces;
  // Authored pieces first, three at a time; the weighted generator after them.
  for (Node* container : containers) {
    PieceInstance* piece = nullptr;
    if (!_authoredPieces.empty()) {
      piece = factory->CreateWithPieceInfo(_authoredPieces.front(), container);
      _authoredPieces.pop_front();
      // Taking the dealt piece out of the record as well leaves only the pieces still to come in
      // its sequence.
      if (!_record->PieceSequence.empty()) _record->PieceSequence.erase(_record->PieceSequence.begin());
    } else {
      piece = factory->CreateWithBlockInfo(_record->PieceShapeProbabilityPresetName.value_or("Default"),
                                           &_record->PossibleSpecialBlocks, container);
    }
    pieces.push_back(piece);
  }
  return pieces;
}

void BoardPlayground::OnPlayEngineEvent(const PlayEngineEvent& event) {
  PlayEngine* engine = _layout.Engine;
  switch (event.eventType) {
    case PlayEngineEventType::PIECE_PLACED_ON_BOARD: {
      int points = GameUtils::GetPiecePlacementScore(event.piece);
      // A non-null blockDestroy marks a placement that cleared blocks; it is dereferenced only
      // behind this flag.
      bool cleared = event.blockDestroy != nullptr;
      if (cleared) {
        points += GameUtils::GetBlockDestroyScore(*event.blockDestroy);
        PopClearedBlocks(*event.blockDestroy);
      }
      _record->AddScore(points);
      if (_messageText) {
        _messageText->SetText(cleared && GameUtils::IsComboDestroy(*event.blockDestroy)
                                  ? UITheme::Localized("Celebration.COMBO") + " x" +
                                        std::to_string(GameUtils::GetBlockDestroyLines(event.blockDestroy.get()))
                                  : "");
      }
      // The clearing placements play their streak sound; the others a plain landing.
      if (!cleared) EngineSound::PlayOneShot("block_place");
      // Follows the combo message and precedes ShowScore, so a streak bonus added during this call
      // is in the score shown, and the streak message replaces the combo one.
      _streak->AddPlacePieceCount(cleared);
      // Must stay after the placement score, which is worked out from this same piece.
      engine->RemovePieceFromGame(event.piece);
      ShowScore();
      break;
    }
    case PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES:
      _gameOver = true;
      _gameOverAt = Time::GameTime();
      // Play is paused, not stopped, and the board is then changed in place; StartGame does the
      // stopping when the tap comes.
      engine->PausePlaying();
      if (BoardInstance* board = engine->Board()) board->FailAllBlocksOnBoard(true);
      EngineSound::PlayOneShot("gameOver");
      if (_messageText) _messageText->SetText(UITheme::Localized("Common.NO_SPACE"));
      break;
    default: break;
  }
}

// Makes one short-lived node per cleared block at its recorded position. The two scale steps take
// 0.09 + 0.21 = 0.3 seconds, the same as the fade inserted at 0, so both finish together before
// the callback removes the node.
void BoardPlayground::PopClearedBlocks(const std::vector<BlockAnimation>& cleared) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  for (const BlockAnimation& record : cleared) {
    // A missing registry, an empty id or an unknown id all end in a null definition, and that
    // block gets no pop.
    auto definition = registry && !record.BlockId.empty() ? registry->GetBlockSO(record.BlockId) : nullptr;
    if (!definition) continue;
    Node* pop = GetNode().CreateChild("ClearedBlock");
    pop->SetPosition(record.InitialPosition);
    auto* sprite = pop->AddComponent<Sprite>(BlockPictures::Ensure(*definition).Highlight);
    sprite->SetSortingOrder(50);
    // Swell a little, then shrink away while fading; the tweens die with the node.
    Sequence::Create()
        .Append(Tween::Scale(pop, 1.15f, 0.09f).SetEase(Ease::OutQuad))
        .Append(Tween::Scale(pop, 0.0f, 0.21f).SetEase(Ease::InQuad))
        .Insert(0, Tween::Fade(sprite, 0, 0.3f).SetEase(Ease::InQuad))
        .AppendCallback([ref = NodeRef(pop)] {
          // The node is looked up again through NodeRef, because something else may have destroyed
          // it before the callback runs.
          if (Node* alive = ref.Get()) Node::Destroy(alive);
        });
  }
}

void BoardPlayground::Update() {
  // The tap counts only after more than one second, so the touch that ended the game cannot also
  // restart it. With game over at 12.0, a tap at 12.6 does nothing and one at 13.1 starts a new
  // game.
  if (_gameOver && Time::GameTime() - _gameOverAt > 1.0 && Input::GetPointerDown()) StartGame();
}

void BoardPlayground::OnDestroy() {
  // Zero means no section is held, which covers a component destroyed before Start and a second
  // call.
  if (_stateSection != 0) StateDump::RemoveSection(_stateSection);
  _stateSection = 0;
}

void BoardPlayground::ShowScore() {
  if (_scoreText && _record) _scoreText->SetText(std::to_string(_record->Score));
}
