/*
 * Builds the ad card and the banner as node trees in the active scene and runs the card's timing
 * in a coroutine. PresentFullScreen clears the old card, builds a new one and starts RunCard,
 * which reveals the close button and, for a rewarded ad, counts down and reports the end to the
 * network. The counter _showing ties each coroutine to its own card. The banner is separate:
 * SetBannerVisible records what is wanted, and Update restores it when its nodes are gone.
 */
#include "ui/ads/HouseAdView.h"

#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/RectTransform.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// Above every screen and popup.
constexpr int CardSortOrder = 500;
// Below the card's 500, so a full-screen ad covers the banner.
constexpr int BannerSortOrder = 95;
}  // namespace

bool HouseAdView::IsCloseButtonShown() const {
  Node* button = _closeButton.Get();
  return button != nullptr && button->IsActiveInHierarchy();
}

void HouseAdView::PresentFullScreen(AdFormat format) {
  DismissFullScreen();
  BuildCard(format);
  StartRoutine(RunCard(format, ++_showing));
}

void HouseAdView::DismissFullScreen() {
  ++_showing;
  // The tween drives an image inside the card, so it is stopped before the card's nodes are
  // destroyed.
  _fill.Kill();
  if (Node* card = _card.Get()) Node::Destroy(card);
  _card = {};
  _closeButton = {};
  _countdown = {};
}

void HouseAdView::BuildCard(AdFormat format) {
  UITheme::EnsurePictures();
  Node* layer = UITheme::CreatePopupLayer(&SceneManager::ActiveRoot(), "HouseAd", CardSortOrder);
  // The whole layer is kept, not the inner card, so that destroying it also removes the backdrop
  // and the close button.
  _card = layer;
  Node* backdrop = UITheme::StretchNode(layer, "Backdrop");
  backdrop->AddComponent<Image>()->SetColor(UITheme::BackgroundDeep.WithAlpha(0.96f));

  Node* card = UITheme::UiNode(layer, "Card", {0.5f, 0.5f}, {600, 880}, {0, 0});
  UITheme::Panel(card, UITheme::Header, 1.4f);
  Node* glow = UITheme::UiNode(card, "Glow", {0.5f, 1}, {560, 420}, {0, -30}, {0.5f, 1});
  UITheme::Panel(glow, Color(1, 1, 1, 0.12f), 1.2f)->SetRaycastTarget(false);
  UITheme::Icon(card, "Crown", "icon_crown", {0.5f, 1}, 150, {0, -140}, UITheme::Gold);
  UITheme::Label(card, "Title", UITheme::Localized("StringTable.GAME_TITLE"), {0.5f, 1}, {540, 110}, {0, -300},
                 UITheme::DisplaySize, UITheme::OnColor, TextAlign::MiddleCenter, true);
  UITheme::Label(card, "Pitch", UITheme::Localized("Daily.DAILY_CHALLENGE"), {0.5f, 0.5f}, {520, 90}, {0, -20},
                 UITheme::HeadingSize, UITheme::Gold, TextAlign::MiddleCenter, true);
  UITheme::Label(card, "Caption", UITheme::Localized("Ads.ADVERTISEMENT"), {0, 1}, {300, 44}, {170, -34},
                 UITheme::CaptionSize, Color(1, 1, 1, 0.7f), TextAlign::MiddleLeft);
  // The house ad promotes the game's own daily challenge; its button is part of the picture.
  UITheme::MakeButton(card, "Play", UITheme::Localized("StringTable.COMMON_PLAY"), ButtonStyle::Primary, {0.5f, 0},
                      {360, UITheme::ButtonHeight}, {0, 150});

  // Other formats get no bar or ring; _countdown then stays empty.
  if (format == AdFormat::Rewarded) {
    Node* track = UITheme::UiNode(card, "Progress", {0.5f, 0}, {480, 22}, {0, 60});
    UITheme::Panel(track, Color(0, 0, 0, 0.3f), 0.4f)->SetRaycastTarget(false);
    Node* bar = UITheme::StretchNode(track, "Fill");
    // A filled image (not sliced) so that the fill amount shows.
    Image* fill = bar->AddComponent<Image>();
    fill->SetColor(UITheme::Gold);
    fill->SetRaycastTarget(false);
    fill->SetType(ImageType::Filled);
    fill->SetFillMethod(FillMethod::Horizontal);
    fill->SetFillAmount(0);
    // Linear and unscaled, so the bar keeps pace with the real time that RunCard adds up, even
    // while game time is paused.
    _fill = Tween::Fill(fill, 1, rewardSeconds).SetEase(Ease::Linear).SetUnscaledTime();
    Node* ring = UITheme::UiNode(card, "Countdown", {1, 1}, {76, 76}, {-60, -60});
    ring->AddComponent<Image>("circle")->SetColor(Color(0, 0, 0, 0.35f));
    Text* seconds = UITheme::Label(ring, "Seconds", std::to_string(static_cast<int>(std::ceil(rewardSeconds))),
                                   {0.5f, 0.5f}, {76, 76}, {0, 0}, UITheme::BodySize, UITheme::OnColor,
                                   TextAlign::MiddleCenter, true);
    seconds->SetRaycastTarget(false);
    _countdown = ring;
  }

  Node* close = UITheme::MakeIconButton(layer, "HouseAdClose", "icon_cross", ButtonStyle::Secondary, {1, 1}, 84,
                                        {-70, -70});
  // A click goes to the network instead of removing the card here, so the network learns that the
  // ad was closed.
  close->GetComponent<UIButton>()->AddListener([this] {
    if (_network != nullptr) _network->CloseShowingAd();
  });
  // Hidden until RunCard has counted closeButtonSeconds.
  close->SetActive(false);
  _closeButton = close;
}

Routine HouseAdView::RunCard(AdFormat format, int showing) {
  double elapsed = 0;
  while (showing == _showing) {
    co_await NextFrame();
    // The card may have been dismissed or replaced during the wait, and the references may already
    // belong to a newer card, so the ticket is checked again before anything is touched.
    if (showing != _showing) co_return;
    elapsed += Time::UnscaledDeltaTime();
    if (Node* close = _closeButton.Get(); close != nullptr && elapsed >= closeButtonSeconds) close->SetActive(true);
    // Without a reward there is no end time: the loop goes on until a dismissal changes _showing.
    if (format != AdFormat::Rewarded) continue;
    if (Node* ring = _countdown.Get()) {
      // Rounded up, so with 5 seconds and 1.2 elapsed the ring shows 4, and it reaches 0 only when
      // the time is up. The max keeps a long last frame from showing a negative number.
      int left = std::max(0, static_cast<int>(std::ceil(rewardSeconds - elapsed)));
      if (Text* text = ring->FindChild("Seconds")->GetComponent<Text>()) text->SetText(std::to_string(left));
    }
    if (elapsed >= rewardSeconds) {
      if (_network != nullptr) _network->WatchShowingAdToEnd();
      // Leaving here makes sure the end is reported once per card.
      co_return;
    }
  }
}

void HouseAdView::SetBannerVisible(bool visible, float heightPixels) {
  _bannerWanted = visible;
  _bannerHeightPixels = heightPixels;
  // _bannerWanted is already false at this point, so Update does not build the banner again.
  if (!visible) {
    if (Node* banner = _banner.Get()) Node::Destroy(banner);
    _banner = {};
  } else if (!_banner.IsAlive()) {
    BuildBanner();
  }
}

void HouseAdView::BuildBanner() {
  UITheme::EnsurePictures();
  Node* layer = UITheme::CreatePopupLayer(&SceneManager::ActiveRoot(), "HouseBanner", BannerSortOrder);
  _banner = layer;
  // Converts pixels to canvas units with a minimum of 40: at scale 2, 100 pixels become 50 units,
  // while 60 become 30 and are raised to 40. The 0.01 floor prevents a division by zero.
  float height = std::max(40.0f, _bannerHeightPixels / std::max(0.01f, Canvas::ScaleFactor()));
  Node* strip = UITheme::UiNode(layer, "Strip", {0.5f, 0}, {Canvas::Size().x, height}, {0, 0}, {0.5f, 0});
  strip->AddComponent<Image>()->SetColor(UITheme::BackgroundDeep);
  UITheme::Icon(strip, "Crown", "icon_crown", {0, 0.5f}, height * 0.6f, {height * 0.6f, 0}, UITheme::Gold);
  UITheme::Label(strip, "Title", UITheme::Localized("StringTable.GAME_TITLE"), {0.5f, 0.5f}, {360, height}, {0, 0},
                 UITheme::BodySize, UITheme::OnColor, TextAlign::MiddleCenter, true);
  UITheme::Label(strip, "Caption", UITheme::Localized("Ads.ADVERTISEMENT"), {1, 0.5f}, {200, height}, {-110, 0},
                 UITheme::CaptionSize * 0.8f, Color(1, 1, 1, 0.6f), TextAlign::MiddleRight);
}

void HouseAdView::Update() {
  // A scene change took the banner with it.
  if (_bannerWanted && !_banner.IsAlive()) BuildBanner();
}

void HouseAdView::OnDestroy() {
  DismissFullScreen();
  // Detaches the view, so the network does not keep a pointer to a destroyed presenter.
  if (_network != nullptr) _network->SetPresenter(nullptr);
}
