/*
 * Puts the trophy page, the replay picker and an OK button into one popup frame. Create lays them
 * out and wires the picker to the replay viewer, Initialize gives OK its closing action, and
 * OnShowing reloads both lists. The accessors go straight to _page, which Create sets.
 */
#include "daily/DailyAwardPopup.h"

#include "daily/AwardPopupDailyPage.h"
#include "daily/DailyReplayViewer.h"
#include "runtime/Node.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

DailyAwardPopup* DailyAwardPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "DailyAwardPopup", {UITheme::PopupWidth, AwardPopupDailyPage::Height + 200 + ReplayPickerCard::Height + 40},
                                              UITheme::Localized("Daily.TROPHIES"), "icon_trophy");
  auto* popup = Popup::AttachTo<DailyAwardPopup>(frame);
  popup->_page = AwardPopupDailyPage::Create(frame.content);
  // Between the trophies and OK, from the bottom.
  constexpr float OkY = 70;
  // Height of the card's centre above the bottom edge: from the middle of OK up half a button, a
  // gap of 12, then half a card.
  popup->_watchCard.Build(frame.content, OkY + UITheme::ButtonHeight / 2 + 12 + ReplayPickerCard::Height / 2,
                          UITheme::Localized("Replay.LAST_DAYS"), UITheme::Localized("Replay.NO_DAYS"), [](size_t index) {
                            // Looked up at the press, not when the popup is built, so the viewer
                            // may come or go in between; without one the card gets the refusal
                            // text.
                            DailyReplayViewer* viewer = DailyReplayViewer::Instance();
                            return viewer != nullptr ? viewer->Watch(index) : UITheme::Localized("Replay.CANNOT_WATCH");
                          },
                          0);
  popup->_okButton = UITheme::MakeButton(frame.content, "DailyAwardOkButton", UITheme::Localized("Common.OK"),
                                         ButtonStyle::Primary, {0.5f, 0}, {300, UITheme::ButtonHeight}, {0, OkY})
                         ->GetComponent<UIButton>();
  return popup;
}

void DailyAwardPopup::Initialize() {
  Popup::Initialize();
  if (_okButton != nullptr) _okButton->AddListener([this] { Hide(false); });
}

const std::vector<AwardPopupDailyShowcaseLayer*>& DailyAwardPopup::Rows() const { return _page->Rows(); }

bool DailyAwardPopup::IsEmptyStateShown() const { return _page->IsEmptyStateShown(); }

void DailyAwardPopup::OnShowing(const PopupData* inData) {
  Popup::OnShowing(inData);
  _page->Refresh();
  std::vector<ReplayPickerCard::Entry> entries;
  // Entries keep the viewer's order, because the index of the chosen one goes to Watch unchanged.
  for (const DailyFinishedGame& game : DailyReplayViewer::GamesNewestFirst()) entries.push_back({game.Day, game.Score});
  _watchCard.SetEntries(std::move(entries));
}
