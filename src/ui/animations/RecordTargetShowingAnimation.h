// RecordTargetShowingAnimation ("RecordTargetShowing"): shows the record the player is chasing —
// the background dims to 0.5, a board drops in (out-circ) with the record's title and number, a
// crown fades in and two side patterns fill, it holds, then the background fades out (0.2 s), the
// board shrinks, and the crown flies along a curve to the score-records display (0.5 s) with a light
// sweep crossing it every 0.8 s, then the animation destroys itself. In-data: [0] title text,
// [1] number text, [2] the score-records display (Node*; without one the crown flies up).
#pragma once

#include "ui/animations/TweenAnimation.h"

#include <vector>

class Popup;

class RecordTargetShowingAnimation : public TweenAnimation {
 public:
  static RecordTargetShowingAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;
  // A popup opened over the game once the introduction runs (the settings, an ad) would sit under
  // this overlay, so the introduction gives way to it at once.
  void Update() override;

  float boardDuration = 0.45f;
  float patternDuration = 0.4f;
  float holdDuration = 0.9f;
  std::string boardSound = "bounce";
  std::string trophySound = "trophy_upgrade";

 private:
  std::vector<const Popup*> _popupsBefore;  // open when the introduction began (a closing game-over popup)
  NodeRef _display;
  Sequence _sequence;
 protected:
  void PrepareQuiet() override;
  float QuietHoldSeconds() const override { return holdDuration; }
};
