// ClassicReplayControls: the replay viewer's strip over the game screen's top bar, so the board
// stays clear: close, "Move n of N", the score, play/pause, step and the three speeds with a gold
// mark under the one playing. Beneath the strip a clear layer takes every touch, so nothing of
// the screen answers while the viewer watches. It shows what it is told and calls back the
// viewer's actions; it knows nothing of the replay. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class Node;
class Text;
class UIButton;

class ClassicReplayControls {
 public:
  static constexpr float StripHeight = 150;
  static constexpr std::array<int, 3> Speeds = {1, 2, 4};

  struct Actions {
    std::function<void()> Close;
    std::function<void()> TogglePause;
    std::function<void()> Step;
    std::function<void(int speed)> Speed;
  };
  struct View {
    int Move = 0;
    int Moves = 0;
    int64_t Score = 0;
    bool Paused = false;
    bool Ended = false;
    int Speed = 1;
  };

  // Builds the strip (hidden) under `parent`, a node stretched over the screen.
  void Build(Node* parent, const Actions& actions);
  void Show(bool shown);
  void Refresh(const View& view);

 private:
  Node* _root = nullptr;
  Text* _moveText = nullptr;
  Text* _scoreText = nullptr;
  Text* _pauseText = nullptr;
  UIButton* _stepButton = nullptr;
  std::array<UIButton*, 3> _speedButtons{};
  Node* _speedMark = nullptr;
};
