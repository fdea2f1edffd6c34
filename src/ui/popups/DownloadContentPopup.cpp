/*
 * Walks the player through a content update as a chain of routines linked by events. Showing the
 * popup starts the update check, and each LoadRemoteEvent that arrives picks the next step:
 * pre-download, registry reload, then a delayed close. A timeout or failed download breaks the
 * chain and brings up the buttons, and Retry enters it again at StartChecking. The event
 * subscription lasts from OnEnable to OnDisable, and isShowing filters what comes through it.
 */
#include "ui/popups/DownloadContentPopup.h"

#include "content/RemoteAssetDownloader.h"
#include "content/RemoteAssetManager.h"
#include "runtime/Ease.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/TweenTypes.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

DownloadContentPopup* DownloadContentPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "DownloadContentPopup", {UITheme::PopupWidth, 520},
                                              UITheme::Localized("ContentUpdate.CONTENT_UPDATE_TITLE"));
  auto* popup = Popup::AttachTo<DownloadContentPopup>(frame);
  // PopupManager::CloseActivePopup reads this flag, so a back key leaves the popup up while still
  // counting as handled.
  popup->canAndroidBackClosePopup = false;
  // The logo and status line hang under this node while the buttons sit directly on the card, so
  // switching it on or off does not touch the buttons.
  popup->_progress = UITheme::UiNode(frame.content, "Progress", {0.5f, 1}, {520, 300}, {0, -160});
  popup->_logoImage = UITheme::Icon(popup->_progress, "Logo", popup->_downloadingLogo, {0.5f, 1}, 120, {0, -70}, UITheme::Header);
  // Right under the logo, clear of the Retry and Cancel row.
  popup->_description = UITheme::Label(popup->_progress, "Description", "", {0.5f, 1}, {520, 110}, {0, -200},
                                       UITheme::BodySize, UITheme::Ink);
  // The button offsets are 268 apart (-134 and 134), so a width of 246 leaves a gap of 22 between
  // them.
  const float width = 246;
  popup->_cancelButton = UITheme::MakeButton(frame.content, "CancelButton", UITheme::Localized("Common.CANCEL"),
                                             ButtonStyle::Secondary, {0.5f, 0}, {width, UITheme::ButtonHeight}, {-134, 70})
                             ->GetComponent<UIButton>();
  popup->_retryButton = UITheme::MakeButton(frame.content, "RetryButton", UITheme::Localized("Common.RETRY"),
                                            ButtonStyle::Primary, {0.5f, 0}, {width, UITheme::ButtonHeight}, {134, 70})
                            ->GetComponent<UIButton>();
  return popup;
}

void DownloadContentPopup::Initialize() {
  Popup::Initialize();
  if (_cancelButton != nullptr) _cancelButton->AddListener([this] { Hide(true); });
  if (_retryButton != nullptr) _retryButton->AddListener([this] { StartChecking(); });
}

void DownloadContentPopup::OnEnable() {
  // Hide clears isShowing at once but the node stays active until the closing animation ends, so
  // the check drops events that arrive in between.
  _subscription = EventBus::Subscribe<LoadRemoteEvent>([this](const LoadRemoteEvent& event) {
    if (isShowing) OnLoadRemoteEvent(event);
  });
}

void DownloadContentPopup::OnDisable() {
  _subscription.Unsubscribe();
  StopSpin();
}

void DownloadContentPopup::OnShowing(const PopupData* inData) {
  Popup::OnShowing(inData);
  if (_progress != nullptr) _progress->SetActive(true);
  StartChecking();
}

void DownloadContentPopup::SetButtonsVisible(bool visible) {
  if (_cancelButton != nullptr) _cancelButton->GetNode().SetActive(visible);
  if (_retryButton != nullptr) _retryButton->GetNode().SetActive(visible);
}

void DownloadContentPopup::StopSpin() {
  // The spin loops without end, so it has to be killed explicitly. Clearing the handle makes
  // IsSpinning report false, and resetting the angle keeps the next picture, such as the error
  // logo, from staying tilted where the spin stopped.
  _rotatingLogoTween.Kill();
  _rotatingLogoTween = Tween();
  if (_logoImage != nullptr) _logoImage->GetNode().SetLocalEulerAngles({0, 0, 0});
}

void DownloadContentPopup::StartChecking() {
  // Stopping first keeps a Retry or a second opening from leaving two endless spins on the same
  // node.
  StopSpin();
  if (_logoImage != nullptr) {
    // Puts the normal logo back after a failure has swapped in the error one.
    _logoImage->SetPicture(_downloadingLogo);
    // Linear easing keeps the speed even where one loop joins the next, and unscaled time keeps
    // the logo turning while game time is paused.
    _rotatingLogoTween = Tween::RotateZ(&_logoImage->GetNode(), -360, 1)
                             .SetEase(Ease::Linear)
                             .SetLoops(InfiniteLoops)
                             .SetUnscaledTime();
  }
  if (_description != nullptr) _description->SetText(UITheme::Localized("ContentUpdate.DOWNLOADING_UPDATES"));
  // Must come before the check starts: the failure branch shows the buttons again, and hiding them
  // afterwards would leave the player with no way out.
  SetButtonsVisible(false);
  if (RemoteAssetDownloader* downloader = RemoteAssetDownloader::Instance()) {
    StartRoutine(downloader->CheckUpdate());
  } else {
    // With no downloader nothing would ever report back, so the popup raises the timeout itself
    // and ends up in the same failure state as a real one.
    LoadRemoteEvent::Trigger(LoadRemoteEventType::NetworkTimeout);
  }
}

void DownloadContentPopup::OnLoadRemoteEvent(const LoadRemoteEvent& event) {
  switch (event.EventType) {
    case LoadRemoteEventType::EndCheckingUpdate:
      if (RemoteAssetDownloader* downloader = RemoteAssetDownloader::Instance()) StartRoutine(downloader->PreDownload());
      break;
    case LoadRemoteEventType::EndDownloadingSuccess:
      if (_description != nullptr) _description->SetText(UITheme::Localized("ContentUpdate.LOADING_UPDATES"));
      if (RemoteAssetManager* registry = RemoteAssetManager::Instance()) {
        // The old assets are released before the load starts, so the registry is filled afresh
        // from what was just downloaded.
        registry->UnloadAllRemoteAsset();
        StartRoutine(registry->LoadRemoteAsset());
      }
      break;
    case LoadRemoteEventType::EndLoadingAsset:
      StopSpin();
      if (_description != nullptr) _description->SetText(UITheme::Localized("ContentUpdate.CONTENT_UPDATE_COMPLETED"));
      StartRoutine(CloseAfterDelay());
      break;
    case LoadRemoteEventType::NetworkTimeout:
    case LoadRemoteEventType::EndDownloadingFail:
      StopSpin();
      if (_description != nullptr) _description->SetText(UITheme::Localized("NETWORK_FAILURE_CONTENT"));
      if (_logoImage != nullptr) _logoImage->SetPicture(_errorLogo);
      SetButtonsVisible(true);
      break;
    default:
      break;
  }
}

Routine DownloadContentPopup::CloseAfterDelay() {
  // Waits in real time, so the popup also closes while game time is paused. Hide then reports not
  // cancelled to the opener's callback.
  co_await WaitRealSeconds(CloseDelaySeconds);
  Hide(false);
}
