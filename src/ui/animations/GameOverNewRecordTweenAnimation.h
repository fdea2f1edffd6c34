// GameOverNewRecordTweenAnimation ("GameOverNewRecord"): the new-record badge of the game-over
// popup. Its sound plays; a cup and two wheat sprigs scale in with configured eases and durations,
// sunlight turns -360 degrees per 10 s and star sparkles burst around the cup, without end, until
// the popup closes and destroys it by id. No in-data.
#pragma once

#include "ui/animations/TweenAnimation.h"

class GameOverNewRecordTweenAnimation : public TweenAnimation {
 public:
  static GameOverNewRecordTweenAnimation* Create(Node* parent);
  void Play() override;
  void Destroy() override;

  std::string soundName = "new_record";
  float cupDuration = 0.45f;
  Ease cupEase = Ease::OutBack;
  float sprigDuration = 0.4f;
  float sprigDelay = 0.2f;
  Ease sprigEase = Ease::OutBack;
  float starInterval = 0.9f;

 private:
  Sequence _sequence, _stars;
  Tween _spin;
 protected:
  void PrepareQuiet() override;
  bool QuietLasts() const override { return true; }
};
