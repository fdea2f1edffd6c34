// GameOverCommonTweenAnimation ("GameOverCommon"): the game-over popup's badge. Its sound plays
// and an icon scales from 0 to 1 with a configured ease, then a soft glow breathes behind it until
// the popup closes and destroys it by id. No in-data.
#pragma once

#include "ui/animations/TweenAnimation.h"

class GameOverCommonTweenAnimation : public TweenAnimation {
 public:
  static GameOverCommonTweenAnimation* Create(Node* parent);
  void Play() override;
  void Destroy() override;

  std::string soundName = "gameOver";
  float iconDuration = 0.5f;
  Ease iconEase = Ease::OutBack;

 private:
  Sequence _sequence;
  Tween _breath;
 protected:
  void PrepareQuiet() override;
  bool QuietLasts() const override { return true; }
};
