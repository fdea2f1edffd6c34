// RemoteContentVersionSO: the content-version record delivered with the content (key
// "RemoteVersion"): the content's own version and the lowest application versions that can use
// the basic and the event content.
#pragma once

#include "runtime/JsonRecord.h"

#include <string>

struct RemoteContentVersionSO {
  std::string ContentVersion;
  std::string BasicMinAppVersion;
  std::string EventMinAppVersion;
};
JSON_RECORD(RemoteContentVersionSO, ContentVersion, BasicMinAppVersion, EventMinAppVersion)
