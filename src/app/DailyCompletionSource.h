// DailyCompletionSource: hands the statistics page the daily challenges completed per month,
// read through the daily storage's month listing (DailyDataManager). It lives in app/ because
// the page is opened from classic mode, which must not see the daily mode. Main thread only.
#pragma once

#include "ui/popups/StatisticsPageData.h"

#include <vector>

class DailyCompletionSource {
 public:
  // Every month with a month file that has begun, oldest first (no file: not listed).
  static std::vector<StatisticsMonth> ListMonths();
  // Makes ListMonths the statistics page's month source.
  static void Install();
};
