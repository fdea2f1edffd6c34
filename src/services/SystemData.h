// SystemData: the small system record kept as JSON text under the preference key "SystemData".
// Only the rate-prompt fields are written by the game; the others keep their defaults in the
// stored record. Field names are the JSON names.
#pragma once

#include "runtime/JsonRecord.h"

#include <string>

struct SystemData {
  std::string PreviousAppVersion;
  int PrivacyPolicyVersion = 0;
  bool HasFirstOpened = false;
  std::string FirstOpenDateTime;
  std::string LastOpenDateTime;
  // True after "rate", false after "later".
  bool HasRated = false;
  // The moment of the last answer, "yyyy-MM-dd HH:mm:ss"; "" before any.
  std::string LastRatedSelection;
};

JSON_RECORD(SystemData, PreviousAppVersion, PrivacyPolicyVersion, HasFirstOpened, FirstOpenDateTime, LastOpenDateTime,
            HasRated, LastRatedSelection)
