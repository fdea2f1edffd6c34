// ClassicCurrentScoreDisplay: the big current-score number above the classic board. While
// enabled it listens to ClassicGameStartEvent (writes the score at once) and
// ClassicScoreDisplayChangeEvent (counts up when the event asks for it). The count starts from the
// number shown now (0 when the text is not a number) and runs 0.3 s linearly, writing the value
// rounded down at every step. It writes the Text on its own node, found when enabled, and changes
// no data. Create() builds the look (a caption and the number). Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Tween.h"

#include <cstdint>

class Node;
class Text;
struct ClassicGameStartEvent;
struct ClassicScoreDisplayChangeEvent;

class ClassicCurrentScoreDisplay : public Component {
 public:
  static constexpr float ScrollDuration = 0.3f;

  static ClassicCurrentScoreDisplay* Create(Node* parent);

  void ChangeDisplayScore(int32_t score, bool useScoreScrollingAnimation);
  // The number the text shows now (0 when it is not a number).
  int32_t ShownScore() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleGameStart(const ClassicGameStartEvent& event);
  void HandleScoreChange(const ClassicScoreDisplayChangeEvent& event);

  Text* _scoreText = nullptr;
  Tween _scroll;
};
