// LoadingProgress: the loading scene's progress bar and status line. It follows the content
// events, not the byte count: each ProcessDownloading adds 0.1 while the bar is below 0.8, a
// finished download fills it to 0.8, the loaded registry to 1, a failure empties it at once.
// Every change animates the fill (out-circ, 0.2 s); running animations stop with the widget.
#pragma once

#include "content/LoadRemoteEvent.h"
#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Tween.h"

#include <vector>

class Image;
class Text;

class LoadingProgress : public Component {
 public:
  static constexpr float StepDuration = 0.2f;

  Image* _progressBar = nullptr;
  Text* _progressText = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The fill the bar is heading for (the last target given).
  float TargetFill() const { return _targetFill; }
  void OnLoadRemoteEvent(const LoadRemoteEvent& event);

 private:
  void FillTo(float amount, float duration);
  void SetText(const std::string& text);

  std::vector<Tween> _tweenList;
  float _targetFill = 0;
  Subscription _subscription;
};
