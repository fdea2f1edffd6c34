/*
 * Builds the consent page in code and handles its three buttons. Create lays out the card with its
 * badge, texts, links and accept button, and keeps pointers to the parts that Initialize wires and
 * OnEventContinue changes. The links just open documents and can be tapped repeatedly, while
 * accepting works once: it shows the loading text, locks the button and then passes the consent to
 * PrivacyPolicy.
 */
#include "ui/screens/ConsentScreen.h"

#include "runtime/Button.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "services/PrivacyPolicy.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <string>

namespace {
// A text link: underlined label in the header colour on a touch area.
UIButton* Link(Node* parent, const std::string& name, const std::string& labelKey, float y) {
  Node* node = UITheme::UiNode(parent, name, {0.5f, 0.5f}, {480, 72}, {0, y});
  auto* area = node->AddComponent<Image>();
  // Alpha 0 hides the area while the Image stays as the button's target graphic, so the whole 480
  // by 72 rectangle can be tapped and not just the letters.
  area->SetColor(Color(1, 1, 1, 0));
  Text* text = UITheme::Label(node, "Label", UITheme::Localized(labelKey), {0.5f, 0.5f}, {480, 56}, {0, 4},
                              UITheme::BodySize, UITheme::Header, TextAlign::MiddleCenter, true);
  Node* underline = UITheme::UiNode(node, "Underline", {0.5f, 0.5f}, {300, 3}, {0, -20});
  auto* line = underline->AddComponent<Image>();
  line->SetColor(UITheme::Header);
  // Keeps the underline from taking taps meant for the area behind it.
  line->SetRaycastTarget(false);
  auto* button = node->AddComponent<Button>();
  button->SetTargetGraphic(area);
  auto* wrapper = node->AddComponent<UIButton>();
  wrapper->_textsOnButton = {text};
  return wrapper;
}
}  // namespace

ConsentScreen* ConsentScreen::Create(Node* layerOrParent) {
  UITheme::EnsurePictures();
  Node* node = UITheme::StretchNode(layerOrParent, "ConsentScreen");
  node->AddComponent<Image>()->SetColor(UITheme::Background);
  auto* screen = node->AddComponent<ConsentScreen>();
  screen->id = ScreenId;

  const float cardHeight = 840;
  Node* card = UITheme::UiNode(node, "Card", {0.5f, 0.5f}, {620, cardHeight}, {0, 0});
  Node* shadow = UITheme::UiNode(card, "Shadow", {0.5f, 0.5f}, {628, cardHeight + 8}, {0, -12});
  UITheme::Panel(shadow, Color(0, 0, 0, 0.28f), 1.2f)->SetRaycastTarget(false);
  Node* face = UITheme::StretchNode(card, "Face");
  UITheme::Panel(face, UITheme::Card, 1.2f);

  Node* badge = UITheme::UiNode(card, "Badge", {0.5f, 1}, {150, 150}, {0, 0});
  auto* ring = badge->AddComponent<Image>("circle");
  ring->SetColor(UITheme::HeaderDark);
  ring->SetRaycastTarget(false);
  // The disc is 18 units smaller than the ring, so the darker ring shows around it as a rim about
  // 9 wide.
  Node* disc = UITheme::UiNode(badge, "Disc", {0.5f, 0.5f}, {132, 132}, {0, 2});
  auto* discImage = disc->AddComponent<Image>("circle");
  discImage->SetColor(UITheme::Header);
  discImage->SetRaycastTarget(false);
  UITheme::Icon(disc, "Icon", "icon_privacy", {0.5f, 0.5f}, 84, {0, 0});

  UITheme::Label(card, "Title", UITheme::Localized("Consent.TITLE"), {0.5f, 1}, {540, 80}, {0, -130},
                 UITheme::TitleSize, UITheme::Ink, TextAlign::MiddleCenter, true);
  UITheme::Label(card, "Content", UITheme::Localized("Consent.CONTENT"), {0.5f, 1}, {530, 220}, {0, -290},
                 UITheme::BodySize, UITheme::InkSoft);
  screen->_privacyPolicyLink = Link(card, "PrivacyPolicyLink", "Consent.PRIVACY_POLICY", -20);
  // Sits 80 below the first link; with touch areas 72 high, 8 units stay free between the two.
  screen->_termsOfServiceLink = Link(card, "TermsOfServiceLink", "Consent.TERMS_OF_SERVICE", -100);
  Node* accept = UITheme::MakeButton(card, "ContinueButton", UITheme::Localized("Consent.ACCEPT"),
                                     ButtonStyle::Primary, {0.5f, 0}, {420, 112}, {0, 100});
  screen->_continueButton = accept->GetComponent<UIButton>();
  // The path relies on the node names MakeButton gives its parts. If it finds nothing, the pointer
  // stays null and OnEventContinue skips the loading text.
  if (Node* label = accept->Find("Face/Label")) screen->_continueText = label->GetComponent<Text>();
  return screen;
}

void ConsentScreen::Initialize() {
  UIScreen::Initialize();
  if (_continueButton != nullptr) _continueButton->AddListener([this] { OnEventContinue(); });
  if (_privacyPolicyLink != nullptr) {
    // The instance is looked up at each tap, and without one the tap does nothing.
    _privacyPolicyLink->AddListener([] {
      if (PrivacyPolicy* policy = PrivacyPolicy::Instance()) policy->OpenPrivacyPolicy();
    });
  }
  if (_termsOfServiceLink != nullptr) {
    _termsOfServiceLink->AddListener([] {
      if (PrivacyPolicy* policy = PrivacyPolicy::Instance()) policy->OpenTermsOfService();
    });
  }
}

void ConsentScreen::OnEventContinue() {
  // A second tap while the services start changes nothing.
  if (_accepted) return;
  // Set before the policy calls, so a tap arriving while they run is ignored too. It is not reset,
  // so one screen object accepts once.
  _accepted = true;
  if (_continueText != nullptr) _continueText->SetText(UITheme::Localized("COMMON_LOADING"));
  if (_continueButton != nullptr) _continueButton->SetInteractable(false);
  if (PrivacyPolicy* policy = PrivacyPolicy::Instance()) {
    // The version is updated before consent is confirmed, so whatever UserConsented sets off runs
    // after that update.
    policy->UpdateLocalPolicyVersion();
    policy->UserConsented();
  }
}
