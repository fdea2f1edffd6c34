// DailyCalendarTrophyChangedEvent: raised on the event bus when the calendar's month trophy rises
// (with the new trophy and the progress bar's icon of it, which the upgrade popup animates) and by
// the upgrade popup with None once its copy is centred, so the showcase fades its trophy out.
// Delivered at once, inside Trigger. Main thread.
#pragma once

#include "daily/DailyTrophyType.h"

class Image;

struct DailyCalendarTrophyChangedEvent {
  DailyTrophyType Trophy = DailyTrophyType::None;
  Image* Icon = nullptr;

  static void Trigger(DailyTrophyType trophy, Image* icon = nullptr);
};
