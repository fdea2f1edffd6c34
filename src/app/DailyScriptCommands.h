// DailyScriptCommands: the daily challenge's command of the headless script language —
// `daily select DAY` picks a day on the calendar, `daily start DAY` opens the daily game on that
// day (as the calendar's play button does), `daily play SECONDS` places pieces wherever they fit
// (first piece that fits, first place) until the day is completed, runs out of space, or the time
// is up. Days are "yyyy-MM-dd"; a bad day or a missing daily scene is an error of the script.
#pragma once

#include "app/ScriptRunner.h"

class DailyScriptCommands {
 public:
  static void Register(ScriptRunner& script);
};
