#include "daily/DailyAwardPopup.h"

#include "daily/AwardPopupDailyShowcaseLayer.h"
#include "daily/DailyDataManager.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

DailyAwardPopup* DailyAwardPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "DailyAwardPopup", {UITheme::PopupWidth, 900},
                                              UITheme::Localized("Daily.TROPHIES"), "icon_trophy");
  auto* popup = Popup::AttachTo<DailyAwardPopup>(frame);
  popup->_list = UITheme::UiNode(frame.content, "Rows", {0.5f, 1}, {540, 700}, {0, -370});
  popup->_emptyText = UITheme::Label(frame.content, "Empty", UITheme::Localized("Daily.TROPHY_NONE"), {0.5f, 0.5f}, {500, 80},
                                     {0, 40}, UITheme::BodySize, UITheme::InkSoft);
  popup->_okButton = UITheme::MakeButton(frame.content, "DailyAwardOkButton", UITheme::Localized("Common.OK"),
                                         ButtonStyle::Primary, {0.5f, 0}, {300, UITheme::ButtonHeight}, {0, 70})
                         ->GetComponent<UIButton>();
  return popup;
}

void DailyAwardPopup::Initialize() {
  Popup::Initialize();
  if (_okButton != nullptr) _okButton->AddListener([this] { Hide(false); });
}

bool DailyAwardPopup::IsEmptyStateShown() const { return _emptyText != nullptr && _emptyText->GetNode().IsActiveSelf(); }

void DailyAwardPopup::OnShowing(const PopupData* inData) {
  Popup::OnShowing(inData);
  for (AwardPopupDailyShowcaseLayer* row : _rows) Node::Destroy(&row->GetNode());
  _rows.clear();
  const std::vector<AwardPopupDailyShowcaseLayer::Row> rows =
      AwardPopupDailyShowcaseLayer::RowsFor(DailyDataManager::ListDisplayableTrophies());
  _emptyText->GetNode().SetActive(rows.empty());
  for (size_t i = 0; i < rows.size() && i < RowsShown; ++i) {
    AwardPopupDailyShowcaseLayer* layer = AwardPopupDailyShowcaseLayer::Create(_list);
    Vector3 at = layer->GetNode().LocalPosition();
    layer->GetNode().SetLocalPosition({at.x, -90.0f - 175.0f * static_cast<float>(i), at.z});
    layer->Setup(rows[i].Year, rows[i].MonthTrophies, rows[i].ShowYearTag);
    _rows.push_back(layer);
  }
}
