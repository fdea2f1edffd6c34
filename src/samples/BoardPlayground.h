// BoardPlayground: the sample "tessera --sample board" (and what `tessera` starts until the modes
// have a home screen).
//   Set-up: the play scene from BoardLayout, a score and a message line on a canvas, and the
//           play engine started on a fresh record (or on a level file's board and pieces).
//   Update: each placement adds its points (and a streak bonus) to the score; cleared blocks pop;
//           when nothing fits the board goes grey and a tap starts over.
//   Shows:  the real play engine with a simple weighted generator (a level's authored pieces
//           first, three at a time). Not the game's flow: scoring rules, records and game over
//           belong to the modes. A level file that cannot be used is refused with a message
//           naming what is wrong and nothing is built. Needs the built-in content in the registry.
#pragma once

#include "content/Level.h"
#include "engine/BoardLayout.h"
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

  BoardLayout _layout;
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
