#include "classic/ClassicGameStatistics.h"

#include "classic/ClassicDataManager.h"
#include "common/DateUtil.h"
#include "runtime/Log.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {
bool IsSamePeriod(ScoreRecordType type, DateTime a, DateTime b) {
  switch (type) {
    case ScoreRecordType::BEST_TODAY: return DateUtil::IsSameDay(a, b);
    case ScoreRecordType::BEST_WEEK: return DateUtil::IsSameWeek(a, b);
    case ScoreRecordType::BEST_MONTH: return DateUtil::IsSameMonth(a, b);
    case ScoreRecordType::BEST_YEAR: return DateUtil::IsSameYear(a, b);
    default: return true;
  }
}
}  // namespace

ClassicGameStatistics::ClassicGameStatistics() {
  for (ScoreRecordType type : ValidRecordTypes) PeriodRecords[type] = ClassicPeroidRecord{};
}

bool ClassicGameStatistics::UpdatePeriodRecord() {
  const DateTime now = DateUtil::Now();
  bool changed = false;
  for (ScoreRecordType type : ValidRecordTypes) {
    if (type == ScoreRecordType::BEST_EVER) continue;
    ClassicPeroidRecord& record = Record(type);
    if (!record.RecordTime || record.RecordTime->empty()) continue;
    std::optional<DateTime> time = DateUtil::Parse(*record.RecordTime, DateUtil::TimePattern);
    if (!time) {
      // The best is kept (clearing it would lose the player's score); the bad stamp is dropped so
      // this is logged once, and the next improvement stamps the record again.
      Log::Error("Classic record {} has a time that does not parse: \"{}\"", ScoreRecordTypeName(type),
                 *record.RecordTime);
      record.RecordTime.reset();
      changed = true;
      continue;
    }
    if (!IsSamePeriod(type, now, *time)) {
      record.RecordValue = 0;
      record.RecordTime.reset();
      changed = true;
    }
  }
  if (changed) ClassicDataManager::SaveStatistics(*this);
  return changed;
}

ScoreRecordType ClassicGameStatistics::CheckNewRecord(int currentScore) {
  ScoreRecordType result = ScoreRecordType::NONE;
  const std::string now = DateUtil::NowString();
  for (ScoreRecordType type : ValidRecordTypes) {
    ClassicPeroidRecord& record = Record(type);
    if (record.RecordValue >= currentScore) continue;
    if (record.RecordValue > 0 && !record.HasBreakedInThisGame) {
      if (result == ScoreRecordType::NONE || result < type) result = type;
      record.HasBreakedInThisGame = true;
    } else if (record.RecordValue == 0 && !record.HasBreakedInThisGame) {
      // A first score of the period is not announced.
      record.HasBreakedInThisGame = true;
    }
    record.RecordValue = currentScore;
    record.RecordTime = now;
  }
  return result;
}

void ClassicGameStatistics::ResetRecordBreakStats() {
  for (auto& [type, record] : PeriodRecords) record.HasBreakedInThisGame = false;
}

int ClassicGameStatistics::GetRecord(ScoreRecordType type) const {
  auto found = PeriodRecords.find(type);
  return found == PeriodRecords.end() ? -1 : found->second.RecordValue;
}

ScoreRecordType ClassicGameStatistics::GetHighestRecordBreakInGame() const {
  ScoreRecordType highest = ScoreRecordType::NONE;
  for (ScoreRecordType type : ValidRecordTypes) {
    auto found = PeriodRecords.find(type);
    if (found != PeriodRecords.end() && found->second.HasBreakedInThisGame) highest = type;
  }
  return highest;
}

ScoreRecordType ClassicGameStatistics::GetNextRecordTargetInGame(int score) const {
  ScoreRecordType best = ScoreRecordType::NONE;
  int smallest = 0;
  for (ScoreRecordType type : ValidRecordTypes) {
    auto found = PeriodRecords.find(type);
    if (found == PeriodRecords.end()) continue;
    const ClassicPeroidRecord& record = found->second;
    if (record.RecordValue < score || record.RecordValue <= 0 || record.HasBreakedInThisGame) continue;
    // Types come shortest first, so "<=" leaves the longest period among equal values.
    if (best == ScoreRecordType::NONE || record.RecordValue <= smallest) {
      best = type;
      smallest = record.RecordValue;
    }
  }
  return best == ScoreRecordType::NONE ? ScoreRecordType::BEST_EVER : best;
}

void ClassicGameStatistics::AddAccumulation(int score) {
  const long long sum = static_cast<long long>(ScoreAccumulation) + score;
  ScoreAccumulation = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

nlohmann::json ClassicGameStatistics::ToJson() const { return ToJsonValue(*this); }

std::string ClassicGameStatistics::FromJson(const nlohmann::json& json, ClassicGameStatistics& out) {
  return ReadJsonInto(json, out);
}

bool ClassicGameStatistics::OnJsonRead(JsonReadContext& context) {
  for (const auto& [type, record] : PeriodRecords) {
    if (std::find(ValidRecordTypes.begin(), ValidRecordTypes.end(), type) == ValidRecordTypes.end()) {
      return context.FailAt("PeriodRecords",
                            "\"" + std::to_string(static_cast<int>(type)) + "\" is not a record type");
    }
  }
  for (ScoreRecordType type : ValidRecordTypes) PeriodRecords.try_emplace(type);
  return true;
}
