// ClassicStatisticsPage: fills the statistics page from the classic statistics and opens it.
// The figures come from a copy whose past periods are rolled over, so the page never shows a
// stale best or average and opening it changes no stored data. The daily months come from
// StatisticsPopup's month source (classic does not see the daily mode). Main thread only.
#pragma once

#include "classic/ClassicGameStatistics.h"
#include "ui/popups/StatisticsPageData.h"

class ClassicStatisticsPage {
 public:
  // The page's classic figures (no months) from `statistics`, rolled over to now.
  static StatisticsPageData Build(const ClassicGameStatistics& statistics);
  // Opens the STATISTICS popup with the live statistics of the running game (or the stored ones)
  // and the daily months; a game playing waits until the page closes. Does nothing without a
  // popup service.
  static void Open();
};
