/*
 * Builds the rating prompt and turns each of its two answers into a stored flag, an analytics
 * event and a close. Create lays out the card and keeps the button and container pointers, which
 * Initialize needs to attach the listeners. The animation lives as long as one showing: OnShowing
 * starts it in the container and OnHiding destroys it there.
 */
#include "ui/popups/RatePopup.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/UrlOpener.h"
#include "services/AnalyticsManager.h"
#include "services/ServiceSettings.h"
#include "services/SystemManager.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

namespace {
// Both buttons report through here, so the stored answer and the logged one carry the same value.
// Each manager is looked up on its own, and a missing one skips only its own half.
void Answer(bool rated) {
  if (SystemManager* system = SystemManager::Instance()) system->SetRated(rated);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendEventRateSelection(rated);
}
}  // namespace

RatePopup* RatePopup::Create(Node* layerOrParent) {
  PopupFrame frame = UITheme::BuildPopupFrame(layerOrParent, "RatePopup", {UITheme::PopupWidth, 720},
                                              UITheme::Localized("Rate.TITLE"));
  auto* popup = Popup::AttachTo<RatePopup>(frame);
  Node* stage = UITheme::UiNode(frame.content, "LikesStage", {0.5f, 1}, {260, 260}, {0, -150});
  UITheme::Panel(stage, UITheme::CardInset, 1.6f)->SetRaycastTarget(false);
  popup->_LikesAnimeContainer = UITheme::UiNode(stage, "LikesAnimeContainer", {0.5f, 0.5f}, {240, 240}, {0, 0});
  UITheme::Label(frame.content, "Content", UITheme::Localized("Rate.CONTENT"), {0.5f, 1}, {520, 110}, {0, -350},
                 UITheme::BodySize, UITheme::Ink);
  const float width = 246;
  // Two buttons 246 wide, centred at -134 and 134, leave a gap of 22 between their inner edges at
  // -11 and 11.
  popup->_laterButton = UITheme::MakeButton(frame.content, "LaterButton", UITheme::Localized("Rate.LATER"),
                                            ButtonStyle::Secondary, {0.5f, 0}, {width, UITheme::ButtonHeight},
                                            {-134, 70})
                            ->GetComponent<UIButton>();
  popup->_rateButton = UITheme::MakeButton(frame.content, "RateButton", UITheme::Localized("Rate.RATE"),
                                           ButtonStyle::Accent, {0.5f, 0}, {width, UITheme::ButtonHeight}, {134, 70})
                           ->GetComponent<UIButton>();
  return popup;
}

void RatePopup::Initialize() {
  Popup::Initialize();
  if (_rateButton != nullptr) _rateButton->AddListener([this] { OnRateButton(); });
  if (_laterButton != nullptr) _laterButton->AddListener([this] { OnLaterButton(); });
}

void RatePopup::OnShowing(const PopupData* inData) {
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    animations->Play(LikesAnimationId, AnimationInData{}, _LikesAnimeContainer);
  }
  Popup::OnShowing(inData);
}

void RatePopup::OnHiding() {
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    // Must name the same id and container that OnShowing gave to Play, since that pair identifies
    // the animation to remove.
    animations->Destroy(LikesAnimationId, _LikesAnimeContainer);
  }
  Popup::OnHiding();
}

void RatePopup::OnRateButton() {
  // The answer is recorded before the store page opens, so it does not depend on what happens
  // there.
  Answer(true);
  UrlOpener::Open(ServiceSettings::Current().StorePageUrl);
  Hide(false);
}

void RatePopup::OnLaterButton() {
  Answer(false);
  Hide(false);
}
