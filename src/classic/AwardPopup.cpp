#include "classic/AwardPopup.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStatistics.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <string>

namespace {
constexpr float RowHeight = 92;
constexpr float RowsTop = 40;

struct RecordRow {
  ScoreRecordType type;
  const char* labelKey;
};
constexpr RecordRow Rows[AwardPopup::RecordCount] = {
    {ScoreRecordType::BEST_TODAY, "ScoreRecord.TODAY"},
    {ScoreRecordType::BEST_WEEK, "ScoreRecord.THIS_WEEK"},
    {ScoreRecordType::BEST_MONTH, "ScoreRecord.THIS_MONTH"},
    {ScoreRecordType::BEST_YEAR, "ScoreRecord.THIS_YEAR"},
    {ScoreRecordType::BEST_EVER, "ScoreRecord.ALL_TIME"},
};
}  // namespace

AwardPopup* AwardPopup::Create(Node* layerOrParent) {
  const float height = UITheme::HeaderHeight + RowsTop + RowHeight * RecordCount + 190;
  PopupFrame frame = UITheme::BuildPopupFrame(layerOrParent, "AwardPopup", {UITheme::PopupWidth, height},
                                              UITheme::Localized("ScoreRecord.RECORDS_TITLE"), "icon_crown");
  auto* popup = Popup::AttachTo<AwardPopup>(frame);
  for (int i = 0; i < RecordCount; ++i) {
    const float y = -(RowsTop + RowHeight * static_cast<float>(i) + RowHeight / 2);
    Node* row = UITheme::UiNode(frame.content, std::string("Row") + std::to_string(i), {0.5f, 1}, {520, RowHeight - 12},
                                {0, y});
    UITheme::Panel(row, UITheme::CardInset, 0.8f)->SetRaycastTarget(false);
    UITheme::Label(row, "Label", UITheme::Localized(Rows[i].labelKey), {0, 0.5f}, {270, 60}, {28 + 135, 0},
                   UITheme::BodySize, UITheme::InkSoft, TextAlign::MiddleLeft, true);
    popup->_classicScoreTexts[static_cast<size_t>(i)] =
        UITheme::Label(row, "Score", "", {1, 0.5f}, {220, 60}, {-(24 + 110), 0}, UITheme::HeadingSize,
                       i == RecordCount - 1 ? UITheme::Accent : UITheme::Ink, TextAlign::MiddleRight, true);
  }
  popup->_okButton = UITheme::MakeButton(frame.content, "OkButton", UITheme::Localized("Common.OK"),
                                         ButtonStyle::Primary, {0.5f, 0}, {300, UITheme::ButtonHeight}, {0, 60})
                         ->GetComponent<UIButton>();
  popup->_closeButton = UITheme::MakeIconButton(frame.container, "CloseButton", "icon_cross", ButtonStyle::Danger,
                                                {1, 1}, 76, {-52, -52})
                            ->GetComponent<UIButton>();
  return popup;
}

void AwardPopup::Initialize() {
  Popup::Initialize();
  if (_okButton != nullptr) _okButton->AddListener([this] { Hide(false); });
  if (_closeButton != nullptr) _closeButton->AddListener([this] { Hide(false); });
}

void AwardPopup::OnShowing(const PopupData* inData) {
  ClassicGameStatistics statistics = ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics{});
  // Bests of periods that have ended are cleared (and saved) before they are shown.
  statistics.UpdatePeriodRecord();
  for (int i = 0; i < RecordCount; ++i) {
    Text* text = _classicScoreTexts[static_cast<size_t>(i)];
    if (text == nullptr) continue;
    const int record = statistics.GetRecord(Rows[i].type);
    text->SetText(record > 0 ? std::to_string(record) : UITheme::Localized("ScoreRecord.NO_RECORD"));
  }
  Popup::OnShowing(inData);
}
