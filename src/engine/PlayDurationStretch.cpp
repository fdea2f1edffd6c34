/*
 * Measures a stretch from a stored time text, which also marks it as open, and adds its whole
 * seconds to the record.
 */
#include "engine/PlayDurationStretch.h"

#include "common/DateUtil.h"
#include "engine/GameInstanceData.h"

#include <algorithm>
#include <chrono>
#include <limits>

void PlayDurationStretch::Open() { _start = DateUtil::NowString(); }

bool PlayDurationStretch::Close(GameInstanceData* game) {
  if (_start.empty()) return false;
  std::optional<DateTime> start = DateUtil::Parse(_start, DateUtil::TimePattern);
  _start.clear();
  if (!start || game == nullptr) return false;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(DateUtil::Now() - *start).count();
  if (seconds > 0) {
    // Summed in long long, because the total may pass the int limit before std::min holds it
    // there.
    const long long total = static_cast<long long>(game->PlayDuration) + seconds;
    game->PlayDuration = static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
  }
  return true;
}
