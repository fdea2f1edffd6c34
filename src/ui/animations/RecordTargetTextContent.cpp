#include "ui/animations/RecordTargetTextContent.h"

#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

#include <cmath>

RecordTargetTextContent* RecordTargetTextContent::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "RecordTargetTextContent", {460, 170});
  AnimationArt::Title(root, "Title", "", 38, Color::Hex(0xFFE9A8), {0, 46}, {440, 60});
  AnimationArt::Title(root, "Number", "0", 80, Color::White(), {0, -28}, {440, 110});
  return root->AddComponent<RecordTargetTextContent>();
}

std::string RecordTargetTextContent::TitleKey(int recordType) {
  static const char* const keys[] = {"ScoreRecord.TODAY", "ScoreRecord.THIS_WEEK", "ScoreRecord.THIS_MONTH",
                                     "ScoreRecord.THIS_YEAR", "ScoreRecord.ALL_TIME"};
  return recordType >= 0 && recordType < 5 ? keys[recordType] : "";
}

void RecordTargetTextContent::Show(int recordType, int score) {
  Apply(recordType, score, _recordType == recordType || _recordType < 0);
}

void RecordTargetTextContent::ShowAtOnce(int recordType, int score) { Apply(recordType, score, false); }

void RecordTargetTextContent::Apply(int recordType, int score, bool countUp) {
  Node* titleNode = GetNode().FindChild("Title");
  Node* numberNode = GetNode().FindChild("Number");
  Text* title = titleNode != nullptr ? titleNode->GetComponent<Text>() : nullptr;
  Text* number = numberNode != nullptr ? numberNode->GetComponent<Text>() : nullptr;
  const std::string key = TitleKey(recordType);
  if (key.empty()) {
    Log::Warning("[RecordTargetTextContent] Unknown record type {}", recordType);
  } else if (title != nullptr) {
    title->SetText(UITheme::Localized(key));
  }
  _count.Kill();
  _recordType = recordType;
  if (!countUp) {
    _shown = score;
    if (number != nullptr) number->SetText(std::to_string(_shown));
    return;
  }
  if (number != nullptr) number->SetText(std::to_string(_shown));
  _count = Tween::Number(static_cast<float>(_shown), static_cast<float>(score), CountDuration,
                         [this, number](float value) {
                           _shown = static_cast<int>(std::lround(value));
                           if (number != nullptr) number->SetText(std::to_string(_shown));
                         })
               .SetEase(Ease::Linear)
               .SetLink(&GetNode());
}
