// AwardPopupDailyShowcaseLayer: one row of the records board's daily page — up to three month
// trophies (the Gold, Silver, Bronze or None picture) with the month's name under each, months in
// descending order, and the year tag on the first row of a year. RowsFor cuts the month listing
// into those rows: years descending, months descending, three to a row. Main thread.
#pragma once

#include "daily/DailyTrophyType.h"
#include "runtime/Component.h"

#include <array>
#include <map>
#include <vector>

class Image;
class Node;
class Text;

class AwardPopupDailyShowcaseLayer : public Component {
 public:
  static constexpr size_t MaxTrophies = 3;

  std::array<Image*, MaxTrophies> trophyImages{};
  std::array<Text*, MaxTrophies> monthTexts{};
  Text* yearTag = nullptr;

  struct Row {
    int Year = 0;
    std::map<int, DailyTrophyType> MonthTrophies;
    bool ShowYearTag = false;
    bool operator==(const Row&) const = default;
  };
  static std::vector<Row> RowsFor(const std::map<int, std::map<int, DailyTrophyType>>& listing);

  // A row of 520 x 170 under `parent`.
  static AwardPopupDailyShowcaseLayer* Create(Node* parent);

  void Setup(int year, const std::map<int, DailyTrophyType>& monthTrophies, bool showYearTag);
  void OnEnable() override;

 private:
  void HideAll();
};
