// SavingOffNotice: the small label shown at the top of the screen for a few seconds when the data
// folder cannot be written, so the player knows this run keeps nothing. It lives on the
// persistent root (above every scene's screens and popups) and takes no touches.
#pragma once

#include "runtime/Component.h"

class SavingOffNotice : public Component {
 public:
  static constexpr const char* NodeName = "SavingOffNotice";
  static constexpr float ShownSeconds = 8;

  // Builds the notice on the persistent root and answers it.
  static SavingOffNotice* Show();
  void Update() override;

 private:
  float _shownFor = 0;
};
