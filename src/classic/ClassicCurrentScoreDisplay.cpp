/*
 * Shows the running classic score as one large number. Game start and score change events both end
 * in ChangeDisplayScore, which either writes the number at once or rolls to it with a tween. The
 * text itself is the only record of what is shown, so a new roll starts from the number on screen.
 */
#include "classic/ClassicCurrentScoreDisplay.h"

#include "classic/ClassicGameStartEvent.h"
#include "classic/ClassicScoreDisplayChangeEvent.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

#include <charconv>
#include <cmath>
#include <string>

ClassicCurrentScoreDisplay* ClassicCurrentScoreDisplay::Create(Node* parent) {
  UITheme::EnsurePictures();
  Node* root = UITheme::UiNode(parent, "ClassicCurrentScoreDisplay", {0.5f, 0.5f}, {420, 120});
  Text* number = root->AddComponent<Text>("0");
  number->SetFontSize(UITheme::DisplaySize * 1.25f);
  number->EnableBestFit(UITheme::DisplaySize * 0.7f);
  number->SetBold(true);
  number->SetColor(UITheme::OnColor);
  number->SetAlignment(TextAlign::MiddleCenter);
  number->SetOutline({true, UITheme::HeaderDark, 4});
  number->SetShadow({true, Color(0, 0, 0, 0.35f), {0, -6}});
  number->SetRaycastTarget(false);
  // Added after the Text, because OnEnable looks that component up on the same node.
  return root->AddComponent<ClassicCurrentScoreDisplay>();
}

void ClassicCurrentScoreDisplay::OnEnable() {
  _scoreText = GetComponent<Text>();
  SubscribeWhileEnabled<ClassicGameStartEvent>([this](const ClassicGameStartEvent& e) { HandleGameStart(e); });
  SubscribeWhileEnabled<ClassicScoreDisplayChangeEvent>(
      [this](const ClassicScoreDisplayChangeEvent& e) { HandleScoreChange(e); });
}

void ClassicCurrentScoreDisplay::OnDisable() { _scroll.Kill(); }

void ClassicCurrentScoreDisplay::HandleGameStart(const ClassicGameStartEvent& event) {
  // A new or resumed game shows its score at once, without rolling from the previous one.
  ChangeDisplayScore(event.Score, false);
}

void ClassicCurrentScoreDisplay::HandleScoreChange(const ClassicScoreDisplayChangeEvent& event) {
  ChangeDisplayScore(event.Score, event.UseAnimation);
}

int32_t ClassicCurrentScoreDisplay::ShownScore() const {
  if (_scoreText == nullptr) return 0;
  const std::string& text = _scoreText->String();
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number; anything else, such as an empty string or trailing
  // characters, counts as 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void ClassicCurrentScoreDisplay::ChangeDisplayScore(int32_t score, bool useScoreScrollingAnimation) {
  // Stopped before either path, or an older roll would keep overwriting the new score.
  _scroll.Kill();
  if (_scoreText == nullptr) return;
  if (!useScoreScrollingAnimation) {
    _scoreText->SetText(std::to_string(score));
    return;
  }
  Text* text = _scoreText;
  // Starts from the visible number, so an interrupted roll continues without a jump. Values are
  // floored: rolling from 100 to 200, 149.8 reads 149.
  _scroll = Tween::Number(static_cast<float>(ShownScore()), static_cast<float>(score), ScrollDuration,
                          [text](float value) { text->SetText(std::to_string(static_cast<int64_t>(std::floor(value)))); })
                .SetEase(Ease::Linear)
                .SetLink(&GetNode());
}
