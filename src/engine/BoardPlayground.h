// BoardPlayground: the sample scene "tessera --sample board" — the board, three panel slots and
// the stack slot played on the real play engine, the panel refilled by a simple weighted
// generator (a level's authored pieces first, three at a time), every placement scored with a
// streak counter and the score shown. With a level file it starts from that level's board. The
// scene is built in code; BuildLayout alone gives the engine's scene (camera, board, slots,
// factories) for tests. A level file that cannot be used is refused with a message naming what
// is wrong and nothing is built. Needs the built-in content (blocks and pieces) in the registry.
#pragma once

#include "content/Level.h"
#include "engine/GameInstanceData.h"
#include "engine/PlayEngine.h"
#include "engine/StreakCounter.h"
#include "runtime/Component.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Text;

class BoardPlayground : public Component {
 public:
  static constexpr const char* SceneName = "BoardPlayground";

  // The nodes of the play scene.
  struct Layout {
    Node* Board = nullptr;
    Node* StackContainer = nullptr;
    Node* StackRender = nullptr;
    std::vector<Node*> PieceContainerList;
    PlayEngine* Engine = nullptr;
  };
  // Camera, board, panel and stack slots, the play engine and (when missing) the block and piece
  // factories, under `root`.
  static Layout BuildLayout(Node& root);

  // Reads and checks a level file against the registry: "" and `out` filled, or what is wrong.
  static std::string LoadLevelFile(const std::filesystem::path& path, Level& out);

  // Builds the playground under `root`, from the level file when one is given. Answers "" or why
  // the level was refused (then nothing is built). The registry must hold the definitions.
  static std::string Build(Node& root, const std::string& levelFile = "");
  // Registers a scene builder for "BoardPlayground" that uses the level file (errors are logged).
  static void Register(const std::string& levelFile = "");

  // The game being played (for the driver and tests).
  GameInstanceData& Record() { return *_record; }
  const std::optional<Level>& PlayedLevel() const { return _level; }

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartGame();
  std::vector<PieceInstance*> GeneratePieces(const std::vector<Node*>& containers);
  void OnPlayEngineEvent(const PlayEngineEvent& event);
  void ShowScore();
  // A short pop of the cleared blocks (the real destroy sweep belongs to the modes).
  void PopClearedBlocks(const std::vector<BlockAnimation>& cleared);
  Routine PopRoutine(std::vector<NodeRef> pops);

  Layout _layout;
  std::optional<Level> _level;
  std::unique_ptr<GameInstanceData> _record;
  std::unique_ptr<StreakCounter> _streak;
  std::deque<PieceInfo> _authoredPieces;
  Text* _scoreText = nullptr;
  Text* _messageText = nullptr;
  bool _gameOver = false;
  double _gameOverAt = 0;
  uint64_t _stateSection = 0;
};
