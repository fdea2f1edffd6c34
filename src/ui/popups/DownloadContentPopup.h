// DownloadContentPopup: fetches missing content while the player waits — catalogue check,
// pre-download, then a fresh registry load — with a spinning logo and a status line. On success it
// closes, not cancelled, 2 seconds after the registry has loaded; on a failure it shows the error
// logo with Cancel (closes cancelled) and Retry (starts again from the check). Opened as
// DOWNLOAD_CONTENT with no in-data. Reacts to the content events only while it shows.
#pragma once

#include "content/LoadRemoteEvent.h"
#include "runtime/EventBus.h"
#include "runtime/Routine.h"
#include "runtime/Tween.h"
#include "ui/popups/Popup.h"

#include <string>

class Image;
class Node;
class Text;
class UIButton;

class DownloadContentPopup : public Popup {
 public:
  static constexpr double CloseDelaySeconds = 2;

  Node* _progress = nullptr;
  Text* _description = nullptr;
  Image* _logoImage = nullptr;
  std::string _downloadingLogo = "icon_play";
  std::string _errorLogo = "icon_cross";
  UIButton* _cancelButton = nullptr;
  UIButton* _retryButton = nullptr;
  Tween _rotatingLogoTween;

  static DownloadContentPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnEnable() override;
  void OnDisable() override;

  // Spins the logo, hides both buttons and starts the catalogue check.
  void StartChecking();
  void OnLoadRemoteEvent(const LoadRemoteEvent& event);
  // The logo's spin is running.
  bool IsSpinning() const { return _rotatingLogoTween.IsActive(); }

 private:
  void StopSpin();
  void SetButtonsVisible(bool visible);
  Routine CloseAfterDelay();

  Subscription _subscription;
};
