// DateTimeLocalizationStringOutputType: which parts of a date LocalizationManager writes.
#pragma once

enum class DateTimeLocalizationStringOutputType : int { DayAndMonth = 0, MonthAndYear = 1 };
