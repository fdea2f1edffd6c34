/*
 * Builds the replay strip once, hidden, and afterwards only repaints it from the View it is given.
 * Build must run first, since it creates the nodes and keeps the pointers that Show and Refresh
 * use; both skip pointers that are still null. Button presses go straight to the callbacks in
 * Actions, and their effect becomes visible only with the next Refresh.
 */
#include "classic/ClassicReplayControls.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <string>
#include <vector>

namespace {
// Puts values[i] in place of the first "{i}": "{0} / {1}" with 3 and 12 gives "3 / 12". A mark the
// text lacks is skipped, so a translation may leave one out.
std::string Fill(std::string text, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), values[i]);
  }
  return text;
}
}  // namespace

void ClassicReplayControls::Build(Node* parent, const Actions& actions) {
  _root = UITheme::StretchNode(parent, "ReplayControls");
  // Nothing under the viewer answers a touch while it watches (the header's buttons).
  auto* blocker = UITheme::StretchNode(_root, "InputBlocker")->AddComponent<Image>();
  // Fully transparent: the image is there to catch touches, not to be seen. It is built before the
  // strip and the row, so those lie above it and their buttons still answer.
  blocker->SetColor(Color(0, 0, 0, 0));
  Node* strip = UITheme::UiNode(_root, "Strip", {0.5f, 1}, {2000, StripHeight}, {0, -StripHeight / 2});
  UITheme::Panel(strip, UITheme::BackgroundDeep, 0.0f)->SetRaycastTarget(true);
  // The controls sit in a row 700 wide, so x runs from -350 to 350 about its centre, while the
  // strip behind is 2000 wide to cover broader screens.
  Node* row = UITheme::UiNode(_root, "Row", {0.5f, 1}, {700, StripHeight}, {0, -StripHeight / 2});

  Node* close = UITheme::MakeIconButton(row, "ReplayCloseButton", "icon_cross", ButtonStyle::Danger, {0, 1}, 60, {36, -40});
  close->GetComponent<UIButton>()->AddListener(actions.Close);
  _moveText = UITheme::Label(row, "Move", "", {0, 1}, {330, 50}, {80 + 165, -40}, UITheme::BodySize, UITheme::OnColor,
                             TextAlign::MiddleLeft, true);
  _scoreText = UITheme::Label(row, "Score", "", {1, 1}, {270, 50}, {-(10 + 135), -40}, UITheme::HeadingSize,
                              UITheme::Gold, TextAlign::MiddleRight, true);

  constexpr float ButtonsY = -108;
  constexpr float Height = 64;
  Node* pause = UITheme::MakeButton(row, "ReplayPauseButton", "", ButtonStyle::Primary, {0.5f, 1}, {190, Height},
                                    {-350 + 95, ButtonsY});
  pause->GetComponent<UIButton>()->AddListener(actions.TogglePause);
  _pauseText = pause->GetComponentInChildren<Text>(true);
  Node* step = UITheme::MakeButton(row, "ReplayStepButton", UITheme::Localized("Replay.STEP"), ButtonStyle::Secondary,
                                   {0.5f, 1}, {170, Height}, {-350 + 190 + 14 + 85, ButtonsY});
  _stepButton = step->GetComponent<UIButton>();
  _stepButton->AddListener(actions.Step);
  for (size_t i = 0; i < Speeds.size(); ++i) {
    const int speed = Speeds[i];
    // Counts back from the right edge in steps of 94, which is a button of 86 and a gap of 8. For
    // three speeds the centres are 115, 209 and 303.
    const float x = 350 - 94 * static_cast<float>(Speeds.size() - i) + 47;
    Node* button = UITheme::MakeButton(row, "ReplaySpeed" + std::to_string(speed) + "Button",
                                       std::to_string(speed) + "\u00d7", ButtonStyle::Secondary, {0.5f, 1}, {86, Height},
                                       {x, ButtonsY});
    _speedButtons[i] = button->GetComponent<UIButton>();
    // The callback and the speed are copied into the listener, because `actions` is only a
    // reference for the length of Build.
    _speedButtons[i]->AddListener([choose = actions.Speed, speed] {
      if (choose) choose(speed);
    });
  }
  // A gold bar under the speed playing now.
  _speedMark = UITheme::UiNode(row, "SpeedMark", {0.5f, 1}, {70, 7}, {0, ButtonsY - Height / 2 - 9});
  UITheme::Panel(_speedMark, UITheme::Gold, 0.3f)->SetRaycastTarget(false);
  _root->SetActive(false);
}

void ClassicReplayControls::Show(bool shown) {
  if (_root != nullptr) _root->SetActive(shown);
}

void ClassicReplayControls::Refresh(const View& view) {
  if (_moveText != nullptr) {
    _moveText->SetText(Fill(UITheme::Localized("Replay.MOVE"), {std::to_string(view.Move), std::to_string(view.Moves)}));
  }
  if (_scoreText != nullptr) _scoreText->SetText(Fill(UITheme::Localized("Replay.SCORE"), {std::to_string(view.Score)}));
  if (_pauseText != nullptr) {
    // Ended wins over Paused, so a finished game never offers to play on.
    _pauseText->SetText(UITheme::Localized(view.Ended ? "Replay.ENDED" : view.Paused ? "Replay.PLAY" : "Replay.PAUSE"));
  }
  if (_stepButton != nullptr) _stepButton->SetInteractable(view.Paused && !view.Ended);
  for (size_t i = 0; i < Speeds.size(); ++i) {
    if (_speedButtons[i] == nullptr) continue;
    if (Text* label = _speedButtons[i]->GetNode().GetComponentInChildren<Text>(true)) {
      label->SetColor(Speeds[i] == view.Speed ? UITheme::Gold : UITheme::OnColor);
    }
    auto* mark = _speedMark != nullptr ? _speedMark->GetComponent<RectTransform>() : nullptr;
    auto* button = _speedButtons[i]->GetNode().GetComponent<RectTransform>();
    if (Speeds[i] == view.Speed && mark != nullptr && button != nullptr) {
      // Only x follows the chosen button; y stays where Build put it.
      mark->SetAnchoredPosition({button->AnchoredPosition().x, mark->AnchoredPosition().y});
    }
  }
}
