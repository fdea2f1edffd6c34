// DailyTrophyType: the trophy a month of daily levels has earned, by its completed days. Stored and
// compared as its integer value.
#pragma once

enum class DailyTrophyType : int { None = 0, Bronze = 1, Silver = 2, Gold = 3 };
