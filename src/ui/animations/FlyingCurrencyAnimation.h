// FlyingCurrencyAnimation ("FlyingCurrency"): coins rise from the start object in three columns
// (left, middle, right) with an out-back ease and a spin, pause, then fly along a curve to the end
// object while shrinking away (in-expo). The curve bends left when the end object sits on the right
// half of the screen, right otherwise. An amount text rises from the start. The first arrival raises
// FlyingCurrencyArrivedEvent and the wallet display's count-up for that currency; the last one
// destroys the animation. In-data: [0] the currency definition (const CurrencySO*: its coin model
// is copied when it has one, else its icon picture flies), [1] start object (Node*), [2] end
// object (Node*), [3] number of coins (int, 1..30), [4] amount (int). A missing object uses a spot
// on screen. Without a definition in [0] it logs an error and ends at once: no coin flies and no
// balance moves, since it cannot know whose. Sounds: soundRise at start, soundArrive per arrival.
#pragma once

#include "ui/animations/TweenAnimation.h"

#include <string>

struct CurrencySO;

class FlyingCurrencyAnimation : public TweenAnimation {
 public:
  static FlyingCurrencyAnimation* Create(Node* parent);
  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;

  std::string soundRise = "whoosh";
  std::string soundArrive = "coin";
  float riseDuration = 0.42f;
  float pauseDuration = 0.18f;
  float flyDuration = 0.6f;
  float stagger = 0.06f;
  bool showAmount = true;

  int CoinCount() const { return _coinCount; }
  const CurrencySO* Currency() const { return _currency; }

 private:
  // Not owned: definitions live with the wallet for the whole scene.
  const CurrencySO* _currency = nullptr;
  NodeRef _start, _end;
  int _coinCount = 6;
  int _amount = 0;
  int _arrived = 0;
 protected:
  void PrepareQuiet() override;
  void OnQuietShown() override;
};
