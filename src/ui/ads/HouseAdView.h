// HouseAdView: draws the local network's house ads in the game window. A full-screen ad is a card
// over everything: the game's own promotion, an "Advertisement" caption and a close button that
// appears after closeButtonSeconds; a rewarded ad also counts down rewardSeconds with a filling
// bar and ends by itself, watched, when the count reaches zero (closing before that grants
// nothing). The banner is a strip along the bottom edge. The view builds its nodes in the active
// scene when it has something to show and builds them again after a scene change. Runs on real
// time, so it works while game time is paused. Component on the persistent services node.
#pragma once

#include "runtime/Component.h"
#include "runtime/Node.h"
#include "runtime/Tween.h"
#include "services/LocalAdNetwork.h"

class HouseAdView : public Component, public AdPresenter {
 public:
  float closeButtonSeconds = 3;
  float rewardSeconds = 5;

  explicit HouseAdView(LocalAdNetwork* network = nullptr) : _network(network) {}

  void PresentFullScreen(AdFormat format) override;
  void DismissFullScreen() override;
  void SetBannerVisible(bool visible, float heightPixels) override;

  // What is on screen (for tests and the state dump).
  bool IsCardShown() const { return _card.IsAlive(); }
  bool IsCloseButtonShown() const;
  bool IsBannerShown() const { return _banner.IsAlive(); }

  void Update() override;
  void OnDestroy() override;

 private:
  void BuildCard(AdFormat format);
  void BuildBanner();
  Routine RunCard(AdFormat format, int showing);

  LocalAdNetwork* _network;
  NodeRef _card;
  NodeRef _closeButton;
  NodeRef _countdown;
  NodeRef _banner;
  bool _bannerWanted = false;
  float _bannerHeightPixels = 0;
  int _showing = 0;
  Tween _fill;
};
