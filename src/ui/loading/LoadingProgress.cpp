/*
 * Turns content events into a bar fill and a status text. Each event sets a new target through
 * FillTo, and the next download step counts on from that target, not from the fill drawn at the
 * moment. The tweens are kept in a list so that an immediate change or the widget's end can stop
 * them.
 */
#include "ui/loading/LoadingProgress.h"

#include "runtime/Ease.h"
#include "runtime/Image.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

namespace {
// Ten steps of 0.1 add up to a hair under 0.8 in floating point; that still counts as 0.8.
constexpr float StepCap = 0.8f - 1e-4f;
}  // namespace

void LoadingProgress::OnEnable() {
  _subscription = EventBus::Subscribe<LoadRemoteEvent>([this](const LoadRemoteEvent& event) { OnLoadRemoteEvent(event); });
}

void LoadingProgress::OnDisable() { _subscription.Unsubscribe(); }

void LoadingProgress::OnDestroy() {
  for (Tween& tween : _tweenList) tween.Kill();
  _tweenList.clear();
}

void LoadingProgress::FillTo(float amount, float duration) {
  // Recorded even without a bar, so TargetFill and the next step stay right.
  _targetFill = amount;
  if (_progressBar == nullptr) return;
  std::erase_if(_tweenList, [](const Tween& tween) { return !tween.IsActive(); });
  if (duration <= 0) {
    // A tween left running would overwrite the fill set below.
    for (Tween& tween : _tweenList) tween.Kill();
    _tweenList.clear();
    _progressBar->SetFillAmount(amount);
    return;
  }
  _tweenList.push_back(Tween::Fill(_progressBar, amount, duration).SetEase(Ease::OutCirc));
}

void LoadingProgress::SetText(const std::string& text) {
  if (_progressText != nullptr) _progressText->SetText(text);
}

void LoadingProgress::OnLoadRemoteEvent(const LoadRemoteEvent& event) {
  switch (event.EventType) {
    case LoadRemoteEventType::StartDownloading:
      FillTo(0, StepDuration);
      SetText(UITheme::Localized("Common.DOWNLOADING") + "...");
      break;
    case LoadRemoteEventType::ProcessDownloading:
      // From 0, eight steps reach about 0.8, which is past StepCap (0.7999), so a ninth leaves the
      // target alone. The rest of the bar is kept for loading the registry.
      FillTo(_targetFill < StepCap ? _targetFill + 0.1f : _targetFill, StepDuration);
      break;
    case LoadRemoteEventType::EndDownloadingSuccess:
      FillTo(0.8f, StepDuration);
      break;
    case LoadRemoteEventType::StartLoadingAsset:
      SetText(UITheme::Localized("Common.LOADING") + "...");
      break;
    case LoadRemoteEventType::EndLoadingAsset:
      FillTo(1, StepDuration);
      SetText(UITheme::Localized("ContentUpdate.LOADING_COMPLETED"));
      break;
    case LoadRemoteEventType::EndDownloadingFail:
      // A duration of 0 takes the immediate path, which also kills the running tweens.
      FillTo(0, 0);
      SetText(UITheme::Localized("ContentUpdate.DOWNLOAD_FAILED"));
      break;
    default:
      break;
  }
}
