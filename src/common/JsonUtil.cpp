/*
 * Logs the dictionary length mismatch and rebuilds nested errors under their enclosing path.
 */
#include "common/JsonUtil.h"

#include "runtime/Log.h"

void JsonUtil::LogLengthMismatch() { Log::Error("{}", DictLengthMismatchMessage); }

JsonError JsonUtil::Within(std::string_view where, const JsonError& inner) {
  std::string path(where);
  if (!inner.Path.empty()) {
    // An index attaches without a dot: "private_ad" and "[2]" give "private_ad[2]".
    if (!path.empty() && inner.Path.front() != '[') path += ".";
    path += inner.Path;
  }
  std::string reason = inner.Reason.empty() ? inner.Message : inner.Reason;
  JsonError moved = JsonError::At(inner.File, inner.Entry, path, reason);
  // At receives no position, so it is copied separately.
  moved.Line = inner.Line;
  moved.Column = inner.Column;
  return moved;
}
