/*
 * Builds a playable board scene in code and runs game after game on it. Build reads and checks the
 * optional level before it creates a node, then lays out the scene and gives the component its
 * nodes, level and labels. StartGame sets up each game with a new record and streak counter and
 * configures the engine, which asks GeneratePieces for pieces and reports placements and a full
 * board through PlayEngineEvent. The record holds the score and the pieces still to come; the
 * event handler uses it without a null test, so a game must have been started before events
 * arrive.
 */
#include "engine/BoardPlayground.h"

#include "runtime/AtomicFile.h"

#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BlockPictures.h"
#include "engine/BoardDriver.h"
#include "engine/EngineSound.h"
#include "engine/GameUtils.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Camera.h"
#include "runtime/Canvas.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"
#include "runtime/StateDump.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "ui/screens/CameraSize.h"

#include <fstream>
#include <sstream>

namespace {
// World layout: the board's centre, the row of panel slots and the stack slot beside them.
const Vector3 BoardCentre{0, 2.2f, 0};
const float PanelY = -5.6f;
const float SlotXs[3] = {-4.05f, -1.35f, 1.35f};
const float StackX = 4.05f;
const float ContainerScale = 0.01f;  // local units are a hundredth of world units

Node* SlotBackground(Node* parent, const std::string& name, Vector3 position, Color tint, int order) {
  Node* node = parent->CreateChild(name);
  node->SetPosition(position);
  auto* sprite = node->AddComponent<Sprite>("panel");
  sprite->SetSize({2.5f, 2.5f});
  sprite->SetColor(tint);
  sprite->SetSortingOrder(order);
  return node;
}

Text* Label(Node* canvas, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position, float fontSize,
            Color color, bool bold) {
  Node* node = canvas->CreateChild(name);
  node->AddComponent<RectTransform>()->Place(anchor, size, position);
  auto* text = node->AddComponent<Text>("");
  text->SetFontSize(fontSize);
  text->SetColor(color);
  text->SetBold(bold);
  text->SetShadow({true, Color(0, 0, 0, 0.45f), {0, -3}});
  return text;
}
}  // namespace

BoardPlayground::Layout BoardPlayground::BuildLayout(Node& root) {
  Layout layout;
  // Either factory may already exist, so each is added only when missing, and the holder node is
  // made only when at least one is needed.
  if (!BlockInstanceManager::Instance() || !PieceInstanceManager::Instance()) {
    Node* managers = root.CreateChild("Managers");
    if (!BlockInstanceManager::Instance()) managers->AddComponent<BlockInstanceManager>()->Initialize();
    if (!PieceInstanceManager::Instance()) managers->AddComponent<PieceInstanceManager>();
  }
  PictureLibrary::AddGenerated();

  Node* cameraNode = root.CreateChild("Main Camera");
  cameraNode->SetPosition({0, 0.4f, 0});
  auto* camera = cameraNode->AddComponent<Camera>();
  camera->SetOrthographicSize(10.2f);
  camera->SetBackgroundColor(PictureGenerator::Background());
  // Narrow, tall screens would cut the board's sides off a fixed height: the fit keeps the
  // board frame and the slot row (10.6 wide) with half a tile either side, and the whole column
  // from the score bar to the panel in view on every shape.
  auto* fit = cameraNode->AddComponent<CameraSize>();
  fit->fitWidth = 11.6f;
  // This is twice the orthographic size of 10.2. Centred on the camera's y of 0.4 it spans -9.8 to
  // 10.6, which holds the frame's top (2.2 + 5.3 = 7.5) and the slots' bottom (-5.6 - 1.25 =
  // -6.85).
  fit->fitHeight = 20.4f;
  fit->Initialize();

  // A soft frame behind the tiles.
  Node* frame = root.CreateChild("BoardFrame");
  frame->SetPosition(BoardCentre);
  auto* frameSprite = frame->AddComponent<Sprite>("panel");
  frameSprite->SetSize({10.6f, 10.6f});
  frameSprite->SetColor(Color::Hex(0x141A30));
  // The backdrop is layered by sorting order: the frame at -10, the slots at -5 and the stack's
  // mark at -4. A new backdrop part has to fit between these and stay below the tile overlays at 4
  // and 5.
  frameSprite->SetSortingOrder(-10);

  BoardInstance* board = BoardInstance::CreateBoard(&root);
  board->GetNode().SetPosition(BoardCentre);
  board->ShadowSprite = "panel";
  layout.Board = &board->GetNode();

  for (int i = 0; i < 3; ++i) {
    SlotBackground(&root, "PanelSlot" + std::to_string(i), {SlotXs[i], PanelY, 0}, Color::Hex(0x222B4A), -5);
    Node* container = root.CreateChild("PieceContainer" + std::to_string(i));
    container->SetPosition({SlotXs[i], PanelY - 0.21f, 0});
    container->SetLocalScale({ContainerScale, ContainerScale, ContainerScale});
    layout.PieceContainerList.push_back(container);
  }
  layout.StackRender = SlotBackground(&root, "StackRender", {StackX, PanelY, 0}, Color::Hex(0x3A2F5C), -5);
  // A faint inner frame marks the stack as a place to put a piece, not a piece to take.
  Node* stackMark = layout.StackRender->CreateChild("Mark");
  auto* markSprite = stackMark->AddComponent<Sprite>("panel");
  markSprite->SetSize({2.1f, 2.1f});
  markSprite->SetColor(Color::Hex(0x2A2147));
  markSprite->SetSortingOrder(-4);
  layout.StackContainer = root.CreateChild("StackContainer");
  layout.StackContainer->SetLayer(PlayEngine::StackLayer);
  layout.StackContainer->SetPosition({StackX, PanelY, 0});
  layout.StackContainer->SetLocalScale({ContainerScale, ContainerScale, ContainerScale});

  Node* engineNode = root.CreateChild("PlayEngine");
  layout.Engine = engineNode->AddComponent<PlayEngine>();
  // Half sizes of 1.3 give a 2.6 square, slightly larger than the 2.5 slot drawn there. Its left
  // edge is at 4.05 - 1.3 = 2.75, still clear of the last panel slot, which ends at 1.35 + 1.25 =
  // 2.6.
  layout.Engine->StackHitHalfSize = {1.3f, 1.3f};
  return layout;
}

// Parses into a local level and moves it to `out` only after the last check, so a refused file
// leaves `out` untouched. The checks stop at the first problem, and the message names the entry by
// its zero-based index.
std::string BoardPlayground::LoadLevelFile(const std::filesystem::path& path, Level& out) {
  // A regular file of at most 4 MiB, opened without waiting on a FIFO.
  StorageValue<std::string> text = AtomicFile::Read(path, 4u * 1024u * 1024u);
  if (!text.IsOk()) return "cannot read level file: " + text.Status.Message;
  Level level;
  if (std::string problem = Level::Parse(text.Value, level); !problem.empty()) {
    return "level file " + path.string() + ": " + problem;
  }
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
    // An entry lists its stack's block ids separated by semicolons. An empty entry gives no ids
    // and passes as an empty tile, while "a;;b" gives an empty id in the middle and is refused.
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
    // The shape id has to be checked before this lookup, because the definition is used below
    // without a null test.
    auto definition = registry->GetPieceSO(piece.PieceShapeId);
    for (int k = 0; k < ShapeCellCount; ++k) {
      // True when the piece and its shape disagree about a cell: a block id where the shape has a
      // gap, or no id where the shape is filled. For a block id on a gap this compares false with
      // true, so the level is refused.
      if (piece.PieceShape[k].empty() != !definition->PieceShape[k]) {
        return where + "PieceSequence[" + std::to_string(i) + "]: PieceShape does not match shape " +
               std::to_string(piece.PieceShapeId) + " at cell " + std::to_string(k);
      }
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
    if (special.ProbabilityInPiece < 0 || special.ProbabilityInPiece > 1) {
      return where + "PossibleSpecialBlocks[" + std::to_string(i) + "]: ProbabilityInPiece must be from 0 to 1";
    }
  }
  // The weighted generator draws from this preset once the authored pieces run out, so a preset
  // without any shapes is refused here and not discovered in the middle of a game.
  if (registry->GetPieceSOListByPresetName(level.PieceShapeProbabilityPresetName).empty()) {
    return where + "PieceShapeProbabilityPresetName: no piece shape has weights for preset \"" +
           level.PieceShapeProbabilityPresetName + "\"";
  }
  out = std::move(level);
  return "";
}

std::string BoardPlayground::Build(Node& root, const std::string& levelFile) {
  std::optional<Level> level;
  if (!levelFile.empty()) {
    Level loaded;
    if (std::string problem = LoadLevelFile(levelFile, loaded); !problem.empty()) return problem;
    level = std::move(loaded);
  }
  Layout layout = BuildLayout(root);
  Node* node = root.CreateChild("BoardPlayground");
  auto* playground = node->AddComponent<BoardPlayground>();
  // StartGame returns at once without an engine, so the layout has to be in place before Start
  // runs.
  playground->_layout = layout;
  playground->_level = std::move(level);

  Node* canvas = root.CreateChild("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  Text* caption = Label(canvas, "Caption", {0.5f, 1}, {680, 30}, {0, -50}, 22, Color::Hex(0xA9B2CC), false);
  // A level without a name is captioned with its file path.
  caption->SetText(playground->_level ? "level " + (playground->_level->Name.empty() ? levelFile : playground->_level->Name)
                                      : "board playground");
  playground->_scoreText = Label(canvas, "Score", {0.5f, 1}, {680, 90}, {0, -105}, 72, Color::Hex(0xF4F6FB), true);
  playground->_messageText = Label(canvas, "Message", {0.5f, 0}, {680, 50}, {0, 70}, 30, Color::Hex(0xFFD35A), true);
  return "";
}

// The builder runs later than this call, so it captures the path by value. The file is read each
// time the scene is built, and a refused level leaves the scene without the playground's nodes.
void BoardPlayground::Register(const std::string& levelFile) {
  SceneManager::Register(SceneName, [levelFile](Node& root) {
    if (std::string problem = Build(root, levelFile); !problem.empty()) Log::Error("{}", problem);
  });
}

void BoardPlayground::OnEnable() {
  SubscribeWhileEnabled<PlayEngineEvent>([this](const PlayEngineEvent& event) { OnPlayEngineEvent(event); });
}

void BoardPlayground::Start() {
  _stateSection = StateDump::AddSection("board", [] { return BoardDriver::StateJson(); });
  StartGame();
}

// Serves both the first game and every restart, so all state of the previous game has to be
// replaced here.
void BoardPlayground::StartGame() {
  PlayEngine* engine = _layout.Engine;
  if (!engine) return;
  // The engine was given a raw pointer to the previous record, so it is stopped before the next
  // line frees that record.
  engine->StopPlaying();
  // Each game's record is built from the kept level, so a restart begins from the level again and
  // not from where the last game ended.
  _record = _level ? std::make_unique<GameInstanceData>(*_level) : std::make_unique<GameInstanceData>();
  if (!_record->PieceShapeProbabilityPresetName) _record->PieceShapeProbabilityPresetName = "Default";
  _authoredPieces.assign(_record->PieceSequence.begin(), _record->PieceSequence.end());
  // The callback reads _record when it runs, so it adds to the current game's score. A reported
  // streak of 1 is shown as "streak x2".
  _streak = std::make_unique<StreakCounter>([this](int streak) {
    _record->AddScore(GameUtils::GetStreakScore(streak));
    if (_messageText) _messageText->SetText("streak x" + std::to_string(streak + 1));
  });
  _gameOver = false;
  PlayEngineConfig config;
  config.Board = _layout.Board;
  config.EnableStack = true;
  config.StackContainer = _layout.StackContainer;
  config.StackRender = _layout.StackRender;
  config.PieceContainerList = _layout.PieceContainerList;
  config.GameInstanceData = _record.get();
  config.PieceGenerator = [this](const std::vector<Node*>& containers) { return GeneratePieces(containers); };
  config.UsePieceGenerator = true;
  engine->SetConfig(config);
  engine->StartPlaying();
  if (_messageText) _messageText->SetText("");
  ShowScore();
}

// Returns one entry per container, in the same order, or an empty list when there is no piece
// factory.
std::vector<PieceInstance*> BoardPlayground::GeneratePieces(const std::vector<Node*>& containers) {
  std::vector<PieceInstance*> pieces;
  PieceInstanceManager* factory = PieceInstanceManager::Instance();
  if (!factory) return pieces;
  // Authored pieces first, three at a time; the weighted generator after them.
  for (Node* container : containers) {
    PieceInstance* piece = nullptr;
    // The choice is made per container, so one refill can mix both sources: with four authored
    // pieces and three containers, the first call uses three of them and the second uses the last
    // one plus two weighted pieces.
    if (!_authoredPieces.empty()) {
      piece = factory->CreateWithPieceInfo(_authoredPieces.front(), container);
      _authoredPieces.pop_front();
      // The record's own sequence is shortened in step with the queue, so it lists just the
      // authored pieces that are still to come.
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
      bool cleared = event.blockDestroy != nullptr;
      if (cleared) {
        points += GameUtils::GetBlockDestroyScore(*event.blockDestroy);
        PopClearedBlocks(*event.blockDestroy);
      }
      _record->AddScore(points);
      // A placement without a combo sets an empty text, which clears the message left by an
      // earlier one.
      if (_messageText) {
        _messageText->SetText(cleared && GameUtils::IsComboDestroy(*event.blockDestroy)
                                  ? "combo! " + std::to_string(GameUtils::GetBlockDestroyLines(event.blockDestroy.get())) +
                                        " lines"
                                  : "");
      }
      // The clearing placements play their streak sound; the others a plain landing.
      if (!cleared) EngineSound::PlayOneShot("block_place");
      // This comes after the message is set, so that a streak reported by the counter replaces the
      // combo text, and before ShowScore, so that the streak's points are in the score shown.
      _streak->AddPlacePieceCount(cleared);
      // The placement score is read from event.piece, so the piece is removed only after scoring.
      engine->RemovePieceFromGame(event.piece);
      ShowScore();
      break;
    }
    case PlayEngineEventType::NO_SPACE_FOR_EXISTING_PIECES:
      _gameOver = true;
      _gameOverAt = Time::GameTime();
      // The engine is only paused here; StartGame stops it when the player begins again.
      engine->PausePlaying();
      if (BoardInstance* board = engine->Board()) board->FailAllBlocksOnBoard(true);
      EngineSound::PlayOneShot("gameOver");
      if (_messageText) _messageText->SetText("no space left - tap to play again");
      break;
    default: break;
  }
}

// Works from the recorded block ids and positions and draws new sprites under this node, so it
// does not need the cleared blocks themselves. Records without a known block kind are skipped.
void BoardPlayground::PopClearedBlocks(const std::vector<BlockAnimation>& cleared) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  std::vector<NodeRef> pops;
  for (const BlockAnimation& record : cleared) {
    auto definition = registry && !record.BlockId.empty() ? registry->GetBlockSO(record.BlockId) : nullptr;
    if (!definition) continue;
    Node* pop = GetNode().CreateChild("ClearedBlock");
    pop->SetPosition(record.InitialPosition);
    auto* sprite = pop->AddComponent<Sprite>(BlockPictures::Ensure(*definition).Highlight);
    sprite->SetSortingOrder(50);
    pops.emplace_back(pop);
  }
  if (!pops.empty()) StartRoutine(PopRoutine(std::move(pops)));
}

// Takes the list by value because the coroutine outlives its caller's vector. The nodes can be
// destroyed between frames, so each reference is resolved again before use.
Routine BoardPlayground::PopRoutine(std::vector<NodeRef> pops) {
  const float duration = 0.3f;
  float elapsed = 0;
  while (elapsed < duration) {
    float t = elapsed / duration;
    // Swell a little, then shrink away while fading.
    float scale = t < 0.3f ? 1.0f + t * 0.5f : 1.15f * (1.0f - (t - 0.3f) / 0.7f);
    for (const NodeRef& ref : pops) {
      if (Node* node = ref.Get()) {
        node->SetLocalScale({scale, scale, 1});
        if (auto* sprite = node->GetComponent<Sprite>()) sprite->SetAlpha(1.0f - t * t);
      }
    }
    co_await NextFrame();
    elapsed += Time::DeltaTime();
  }
  for (const NodeRef& ref : pops) {
    if (Node* node = ref.Get()) Node::Destroy(node);
  }
}

void BoardPlayground::Update() {
  // Taps during the first second after the loss are ignored, so a tap meant for the lost game does
  // not start a new one.
  if (_gameOver && Time::GameTime() - _gameOverAt > 1.0 && Input::GetPointerDown()) StartGame();
}

void BoardPlayground::OnDestroy() {
  // Zero means no section was added, which is the case when the component is destroyed before
  // Start has run.
  if (_stateSection != 0) StateDump::RemoveSection(_stateSection);
  _stateSection = 0;
}

void BoardPlayground::ShowScore() {
  if (_scoreText && _record) _scoreText->SetText(std::to_string(_record->Score));
}
