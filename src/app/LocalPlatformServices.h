// LocalPlatformServices: puts the game's local stand-ins for the outside platforms in place on the
// persistent services node — the house-ad network with its view, the consent service, the games
// service with its forms — and the game's classes on top of them (ad manager and controllers, ad
// consent, leaderboard), and links what those need of higher layers: the classic best score, the
// common text box, and each scene's screen-switching notification for the banner. Main thread.
#pragma once

#include "runtime/Component.h"

class ScreenManager;

class LocalPlatformServices : public Component {
 public:
  // Adds everything to `services` and makes the local services current.
  static void Install(Node* services);

  void Update() override;
  void OnDestroy() override;

 private:
  ScreenManager* _linkedScreens = nullptr;
  uint64_t _switchListener = 0;
};
