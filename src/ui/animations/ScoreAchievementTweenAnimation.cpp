#include "ui/animations/ScoreAchievementTweenAnimation.h"

#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

ScoreAchievementTweenAnimation* ScoreAchievementTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "ScoreAchievement", {600, 120});
  auto* animation = root->AddComponent<ScoreAchievementTweenAnimation>();
  Node* record = AnimationArt::Group(root, "Record", {600, 110});
  AnimationArt::Picture(record, "Glow", "glow", {560, 150}, {}, Color(1.0f, 0.8f, 0.3f, 0.5f));
  AnimationArt::Title(record, "Text", UITheme::Localized("Common.NEW_RECORD"), 54, Color::Hex(0xFFE066));
  return animation;
}

void ScoreAchievementTweenAnimation::Setup(const AnimationInData& inData) {
  const std::string key = Read<std::string>(inData, 0, "");
  if (key.empty()) return;
  if (Node* text = Part("Record/Text")) AnimationArt::SetFittedText(text->GetComponent<Text>(), UITheme::Localized(key), 54);
}

void ScoreAchievementTweenAnimation::Play() {
  PlaySound(soundName);
  Node* record = Part("Record");
  if (record == nullptr) {
    Destroy();
    return;
  }
  record->SetLocalPosition({0, 0, 0});
  AnimationArt::SetScale(record, 0);
  _sequence = Track(Sequence::Create()
                        .Append(Tween::Scale(record, 1.0f, 0.11f).SetEase(Ease::Linear))
                        .Append(Tween::LocalMoveY(record, 55, 0.4f).SetEase(Ease::OutCirc))
                        .Append(Tween::LocalMoveY(record, 50, 0.05f).SetEase(Ease::InCirc))
                        .AppendInterval(0.8f)
                        .Append(Tween::Scale(record, 0.0f, 0.2f).SetEase(Ease::InBack))
                        .AppendCallback([this] { Destroy(); }));
}

void ScoreAchievementTweenAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  TweenAnimation::Destroy();
}

void ScoreAchievementTweenAnimation::PrepareQuiet() {
  PlaySound(soundName);
  if (Node* record = Part("Record")) record->SetLocalPosition({0, 50, 0});
}
