// PlayEngineConfig: everything a mode hands the play engine before a game — the board object,
// the stack slot (on or off, its container and picture), the three panel containers, the shared
// game record, the piece generator and whether it refills an empty panel, and the pause and
// resume callbacks. Set as a whole with PlayEngine::SetConfig. Plain value; nodes are borrowed.
#pragma once

#include <array>
#include <functional>
#include <vector>

class GameInstanceData;
class Node;
class PieceInstance;

struct PlayEngineConfig {
  using Generator = std::function<std::vector<PieceInstance*>(const std::vector<Node*>& containers)>;

  Node* Board = nullptr;  // carries the BoardInstance
  bool EnableStack = true;
  Node* StackContainer = nullptr;
  Node* StackRender = nullptr;
  std::vector<Node*> PieceContainerList = std::vector<Node*>(3, nullptr);
  ::GameInstanceData* GameInstanceData = nullptr;  // owned by the mode
  Generator PieceGenerator;
  bool UsePieceGenerator = false;
  std::function<void()> OnPause;
  std::function<void()> OnResume;
};
