/*
 * Shows month trophies as a list of rows cut into pages of four, with two arrow buttons that turn
 * the pages. Refresh destroys the old rows, reads the trophies again, builds one row layer per
 * entry of _rowData and ends in ShowPage, which hides the rows of other pages and fills those it
 * shows. The row layers and _rowData share one index, so they must change together. OnEnable just
 * sets a flag, and the next Update does the rebuild.
 */
#include "daily/AwardPopupDailyPage.h"

#include "daily/AwardPopupDailyShowcaseLayer.h"
#include "daily/DailyDataManager.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

AwardPopupDailyPage* AwardPopupDailyPage::Create(Node* parent) {
  // The anchor is the parent's top edge and the position is the node's centre, so half the height
  // down puts the page's top on that edge: 158 * 4 + 70 = 702 high, centre at -351.
  Node* node = UITheme::UiNode(parent, "AwardPopupDailyPage", {0.5f, 1}, {540, Height}, {0, -Height / 2});
  // Built before the component so its first OnEnable finds the parts.
  Node* list = UITheme::UiNode(node, "Rows", {0.5f, 1}, {540, RowPitch * RowsPerPage}, {0, -RowPitch * RowsPerPage / 2});
  Text* empty = UITheme::Label(node, "Empty", UITheme::Localized("Daily.TROPHY_NONE"), {0.5f, 0.5f}, {500, 80}, {0, 40},
                               UITheme::BodySize, UITheme::InkSoft);
  Node* previous = UITheme::MakeIconButton(node, "AwardDailyPreviousPageButton", "icon_play", ButtonStyle::Secondary,
                                           {0.5f, 0}, 56, {-120, 32});
  previous->SetLocalScale({-1, 1, 1});
  Node* next = UITheme::MakeIconButton(node, "AwardDailyNextPageButton", "icon_play", ButtonStyle::Secondary, {0.5f, 0}, 56,
                                       {120, 32});
  Text* pageText = UITheme::Label(node, "PageText", "", {0.5f, 0}, {160, 44}, {0, 32}, UITheme::BodySize, UITheme::InkSoft);
  auto* page = node->AddComponent<AwardPopupDailyPage>();
  page->_list = list;
  page->_emptyText = empty;
  page->_previousButton = previous;
  page->_nextButton = next;
  page->_pageText = pageText;
  // At either end the arrows can ask for a page outside the range; ShowPage clamps it.
  previous->GetComponent<UIButton>()->AddListener([page] { page->ShowPage(page->_page - 1); });
  next->GetComponent<UIButton>()->AddListener([page] { page->ShowPage(page->_page + 1); });
  page->Refresh();
  return page;
}

// Rounds up: 4 rows give (4 + 3) / 4 = 1 page, 5 give 2, and 0 rows give 0, which max lifts to 1
// so ShowPage has a valid range to clamp to.
int AwardPopupDailyPage::PageCount(int rows) { return std::max(1, (rows + RowsPerPage - 1) / RowsPerPage); }

bool AwardPopupDailyPage::IsEmptyStateShown() const { return _emptyText != nullptr && _emptyText->GetNode().IsActiveSelf(); }

void AwardPopupDailyPage::OnEnable() { _refreshDue = true; }

void AwardPopupDailyPage::Update() {
  if (!_refreshDue) return;
  _refreshDue = false;
  Refresh();
}

void AwardPopupDailyPage::Clear() {
  for (AwardPopupDailyShowcaseLayer* row : _rows) Node::Destroy(&row->GetNode());
  _rows.clear();
}

void AwardPopupDailyPage::Refresh() {
  // A direct call also cancels the rebuild that OnEnable asked for.
  _refreshDue = false;
  if (_list == nullptr) return;
  Clear();
  _rowData = AwardPopupDailyShowcaseLayer::RowsFor(DailyDataManager::ListDisplayableTrophies());
  const std::vector<AwardPopupDailyShowcaseLayer::Row>& rows = _rowData;
  _emptyText->GetNode().SetActive(rows.empty());
  for (size_t i = 0; i < rows.size(); ++i) {
    AwardPopupDailyShowcaseLayer* layer = AwardPopupDailyShowcaseLayer::Create(_list);
    const Vector3 at = layer->GetNode().LocalPosition();
    const float slot = static_cast<float>(i % RowsPerPage);
    // Rows of later pages reuse the same four places: the row with index 5 has slot 1 and sits at
    // -85 - 158 = -243.
    layer->GetNode().SetLocalPosition({at.x, -85.0f - RowPitch * slot, at.z});
    _rows.push_back(layer);
  }
  ShowPage(0);
}

void AwardPopupDailyPage::ShowPage(int page) {
  const int pages = Pages();
  _page = std::clamp(page, 0, pages - 1);
  for (size_t i = 0; i < _rows.size(); ++i) {
    const bool shown = static_cast<int>(i) / RowsPerPage == _page;
    _rows[i]->GetNode().SetActive(shown);
    // A row clears itself as it is enabled, so it is set up once it shows.
    if (shown) _rows[i]->Setup(_rowData[i].Year, _rowData[i].MonthTrophies, _rowData[i].ShowYearTag);
  }
  const bool paged = pages > 1;
  _previousButton->SetActive(paged);
  _nextButton->SetActive(paged);
  _pageText->GetNode().SetActive(paged);
  _previousButton->GetComponent<UIButton>()->SetInteractable(_page > 0);
  _nextButton->GetComponent<UIButton>()->SetInteractable(_page < pages - 1);
  _pageText->SetText(std::to_string(_page + 1) + " / " + std::to_string(pages));
}
