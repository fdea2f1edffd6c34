// ConsentScreen: the "consent" screen a player meets when this build ships a newer privacy policy
// than the one they accepted. Two links open the privacy policy and the terms of service in the
// system browser (PrivacyPolicy); Accept stores the shipped version, confirms consent and reads
// "COMMON_LOADING" until the start-up sequence replaces the screen. Main thread only.
#pragma once

#include "ui/screens/UIScreen.h"

class Node;
class Text;
class UIButton;

class ConsentScreen : public UIScreen {
 public:
  static constexpr const char* ScreenId = "consent";

  UIButton* _continueButton = nullptr;
  Text* _continueText = nullptr;
  UIButton* _privacyPolicyLink = nullptr;
  UIButton* _termsOfServiceLink = nullptr;

  static ConsentScreen* Create(Node* layerOrParent);

  void Initialize() override;
  // The accept button.
  void OnEventContinue();

 private:
  bool _accepted = false;
};
