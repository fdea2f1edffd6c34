/*
 * Cuts the trophy listing into rows of up to three months and draws one such row as trophy
 * pictures with month names. RowsFor does the cutting without touching any node; Create builds
 * three hidden slots, and Setup fills as many as the row has months. Because enabling the node
 * hides the slots again, Setup must come after the row has been made active.
 */
#include "daily/AwardPopupDailyShowcaseLayer.h"

#include "content/LocalizationManager.h"
#include "daily/DailyTrophyUpgradePopup.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

#include <string>

// Both maps are walked backwards to get the newest first. A year with months 1 to 5 gives {5, 4,
// 3} with the year tag and {2, 1} without it.
std::vector<AwardPopupDailyShowcaseLayer::Row> AwardPopupDailyShowcaseLayer::RowsFor(
    const std::map<int, std::map<int, DailyTrophyType>>& listing) {
  std::vector<Row> rows;
  for (auto year = listing.rbegin(); year != listing.rend(); ++year) {
    bool first = true;
    Row row;
    for (auto month = year->second.rbegin(); month != year->second.rend(); ++month) {
      row.MonthTrophies[month->first] = month->second;
      if (row.MonthTrophies.size() == MaxTrophies) {
        row.Year = year->first;
        row.ShowYearTag = first;
        first = false;
        rows.push_back(row);
        row = Row();
      }
    }
    // Catches the one or two months left over. With exactly three months the row was already
    // pushed and reset, and pushing it again would give an empty row that Setup refuses.
    if (!row.MonthTrophies.empty()) {
      row.Year = year->first;
      row.ShowYearTag = first;
      rows.push_back(row);
    }
  }
  return rows;
}

AwardPopupDailyShowcaseLayer* AwardPopupDailyShowcaseLayer::Create(Node* parent) {
  Node* node = UITheme::UiNode(parent, "AwardPopupDailyShowcaseLayer", {0.5f, 1}, {520, 170});
  auto* layer = node->AddComponent<AwardPopupDailyShowcaseLayer>();
  layer->yearTag = UITheme::Label(node, "YearTag", "", {0, 1}, {120, 34}, {64, -16}, UITheme::CaptionSize, UITheme::HeaderDark,
                                  TextAlign::MiddleLeft, true);
  for (size_t k = 0; k < MaxTrophies; ++k) {
    const float x = -170.0f + 170.0f * static_cast<float>(k);
    layer->trophyImages[k] = UITheme::Icon(node, "Trophy", "icon_trophy", {0.5f, 1}, 86, {x, -80});
    layer->monthTexts[k] = UITheme::Label(node, "Month", "", {0.5f, 0}, {160, 32}, {x, 14}, UITheme::CaptionSize, UITheme::Ink);
  }
  layer->HideAll();
  return layer;
}

void AwardPopupDailyShowcaseLayer::HideAll() {
  for (size_t k = 0; k < MaxTrophies; ++k) {
    if (trophyImages[k] != nullptr) trophyImages[k]->GetNode().SetActive(false);
    if (monthTexts[k] != nullptr) monthTexts[k]->GetNode().SetActive(false);
  }
  if (yearTag != nullptr) yearTag->GetNode().SetActive(false);
}

void AwardPopupDailyShowcaseLayer::OnEnable() { HideAll(); }

void AwardPopupDailyShowcaseLayer::Setup(int year, const std::map<int, DailyTrophyType>& monthTrophies, bool showYearTag) {
  // Clears what an earlier Setup showed, so a row of two months leaves no old trophy in the third
  // slot and a refused call leaves the row blank.
  HideAll();
  if (monthTrophies.empty() || monthTrophies.size() > MaxTrophies) {
    Log::Error("Setup error, the number of initialized trophies is: {}", monthTrophies.size());
    return;
  }
  if (showYearTag && yearTag != nullptr) {
    yearTag->SetText(std::to_string(year));
    yearTag->GetNode().SetActive(true);
  }
  size_t k = 0;
  // Slot 0 is the leftmost, so the latest month stands on the left: months 3, 4, 5 read 5, 4, 3.
  for (auto month = monthTrophies.rbegin(); month != monthTrophies.rend(); ++month, ++k) {
    Color tint = DailyTrophyUpgradePopup::TrophyColor(month->second);
    if (month->second == DailyTrophyType::None) tint = tint.WithAlpha(0.45f);
    trophyImages[k]->SetColor(tint);
    trophyImages[k]->GetNode().SetActive(true);
    monthTexts[k]->SetText(LocalizationManager::GetStandaloneMonthLocaleString(month->first));
    monthTexts[k]->GetNode().SetActive(true);
  }
}
