// IrisInAndOutTweenAnimation ("IrisInAndOut"): a circular wipe over the whole screen. Out closes
// the hole from its largest to its smallest scale (sound at start, then a 0.2 s hold); In opens it
// from smallest to largest; OutAndIn does both. The dark area outside the picture is filled by four
// panels that follow the hole's size every frame. In-data: [0] kind (int: 0 Out, 1 In, 2 OutAndIn,
// the default; another value keeps the default).
#pragma once

#include "ui/animations/TweenAnimation.h"

class IrisInAndOutTweenAnimation : public TweenAnimation {
 public:
  enum Kind { Out = 0, In = 1, OutAndIn = 2 };

  static IrisInAndOutTweenAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;
  void Update() override;

  Kind kind = OutAndIn;
  float duration = 0.5f;
  float maxScale = 2.4f;
  float minScale = 0.0f;
  std::string soundName = "whoosh";

 private:
  Sequence _sequence;
 protected:
  void PrepareQuiet() override;
  float QuietHoldSeconds() const override { return 0.2f; }
};
