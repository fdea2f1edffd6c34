/*
 * Builds a fixed set of ten rows up front and refills them from the in-data at each opening, so no
 * nodes are created while showing. Create and OnShowing are linked by child names (Row0 to Row9,
 * Date, Score, Empty), which must stay the same in both. Rows without an entry are switched off,
 * and the Empty line takes their place when none is left.
 */
#include "ui/popups/LeaderboardPopup.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "services/LocalGamesService.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <string>

namespace {
// Distance from one row's top to the next. Each row is drawn 8 shorter, so 54 high with a gap of
// 8.
constexpr float RowHeight = 62;
}

LeaderboardPopup* LeaderboardPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "LeaderboardPopup", {UITheme::PopupWidth, 1000},
                                              UITheme::Localized("Common.LEADERBOARD"), "icon_trophy");
  auto* popup = frame.root->AddComponent<LeaderboardPopup>();
  popup->animContainer = frame.container;
  popup->_background = frame.backdrop;
  // Ten rows of 62 make this area 620 high. Row i is placed 62 * i below its top, so Row3 sits at
  // -186.
  popup->_rows = UITheme::UiNode(frame.content, "Rows", {0.5f, 1}, {540, RowHeight * RowCount}, {0, -40}, {0.5f, 1});
  for (int i = 0; i < RowCount; ++i) {
    Node* row = UITheme::UiNode(popup->_rows, "Row" + std::to_string(i), {0.5f, 1}, {540, RowHeight - 8},
                                {0, -RowHeight * i}, {0.5f, 1});
    // Even and odd rows get different shades, and the panels are taken out of tap detection.
    UITheme::Panel(row, i % 2 == 0 ? UITheme::CardInset : UITheme::Card, 0.5f)->SetRaycastTarget(false);
    UITheme::Label(row, "Rank", std::to_string(i + 1), {0, 0.5f}, {70, RowHeight}, {45, 0}, UITheme::BodySize,
                   i == 0 ? UITheme::AccentLip : UITheme::InkSoft, TextAlign::MiddleCenter, true);
    UITheme::Label(row, "Date", "", {0, 0.5f}, {240, RowHeight}, {210, 0}, UITheme::CaptionSize, UITheme::InkSoft,
                   TextAlign::MiddleLeft);
    UITheme::Label(row, "Score", "", {1, 0.5f}, {200, RowHeight}, {-120, 0}, UITheme::BodySize, UITheme::Ink,
                   TextAlign::MiddleRight, true);
  }
  // A sibling of Rows rather than a child, which is why OnShowing looks it up through the parent
  // of _rows.
  UITheme::Label(frame.content, "Empty", UITheme::Localized("ScoreRecord.NO_RECORD"), {0.5f, 0.5f}, {520, 120},
                 {0, 60}, UITheme::BodySize, UITheme::InkSoft);
  popup->_closeButton = UITheme::MakeButton(frame.content, "CloseButton", UITheme::Localized("Common.CLOSE"),
                                            ButtonStyle::Primary, {0.5f, 0}, {300, UITheme::ButtonHeight}, {0, 70})
                            ->GetComponent<UIButton>();
  return popup;
}

void LeaderboardPopup::Initialize() {
  Popup::Initialize();
  if (_closeButton != nullptr) _closeButton->AddListener([this] { Hide(false); });
}

void LeaderboardPopup::OnShowing(const PopupData* inData) {
  int shown = 0;
  for (int i = 0; i < RowCount && _rows != nullptr; ++i) {
    Node* row = _rows->FindChild("Row" + std::to_string(i));
    if (row == nullptr) continue;
    // Slot 0 holds the player's name, so row i reads slot i + 1. In-data of size 4 fills Row0 to
    // Row2, and entries past the tenth are ignored.
    auto entry = PopupDataRead::Get<LeaderboardEntry>(inData, static_cast<size_t>(i) + 1, LeaderboardEntry{});
    // An entry of another type falls back to a default one, so testing for a blank Player hides
    // that row as well as a missing one.
    bool present = inData != nullptr && static_cast<size_t>(i) + 1 < inData->size() && !entry.Player.empty();
    row->SetActive(present);
    if (!present) continue;
    ++shown;
    row->FindChild("Date")->GetComponent<Text>()->SetText(entry.Date);
    row->FindChild("Score")->GetComponent<Text>()->SetText(std::to_string(entry.Score));
  }
  if (_rows != nullptr && _rows->Parent() != nullptr) {
    // Set both ways at each opening, because the same popup object may have shown a different list
    // before.
    if (Node* empty = _rows->Parent()->FindChild("Empty")) empty->SetActive(shown == 0);
  }
  Popup::OnShowing(inData);
}
