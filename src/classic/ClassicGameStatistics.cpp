/*
 * Keeps the player's bests and game totals per period (day, week, month, year, ever), along with
 * lifetime counts and the latest scores. During play CheckNewRecord raises the bests and marks
 * those beaten; at the end RecordGameEnd adds the game to the totals. ExpirePeriods empties
 * periods that are over, judged by the time stamp stored with each entry. Apart from
 * UpdatePeriodRecord the methods only change memory, so the caller has to save. Loading ends in
 * OnJsonRead, which restores the rule that each valid type has an entry in both maps.
 */
#include "classic/ClassicGameStatistics.h"

#include "classic/ClassicDataManager.h"
#include "common/DateUtil.h"
#include "runtime/Log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstddef>
#include <string>

namespace {
bool IsSamePeriod(ScoreRecordType type, DateTime a, DateTime b) {
  switch (type) {
    case ScoreRecordType::BEST_TODAY: return DateUtil::IsSameDay(a, b);
    case ScoreRecordType::BEST_WEEK: return DateUtil::IsSameWeek(a, b);
    case ScoreRecordType::BEST_MONTH: return DateUtil::IsSameMonth(a, b);
    case ScoreRecordType::BEST_YEAR: return DateUtil::IsSameYear(a, b);
    // BEST_EVER lands here and so never runs out.
    default: return true;
  }
}
}  // namespace

ClassicGameStatistics::ClassicGameStatistics() {
  for (ScoreRecordType type : ValidRecordTypes) {
    PeriodRecords[type] = ClassicPeroidRecord{};
    PeriodTotals[type] = ClassicPeriodTotal{};
  }
}

bool ClassicGameStatistics::UpdatePeriodRecord() {
  // Saves only when something expired, so frequent calls do not write each time. RecordGameEnd
  // calls ExpirePeriods directly instead, as its caller saves afterwards.
  const bool changed = ExpirePeriods();
  if (changed) ClassicDataManager::SaveStatistics(*this);
  return changed;
}

bool ClassicGameStatistics::ExpirePeriods() {
  const DateTime now = DateUtil::Now();
  bool changed = false;
  for (ScoreRecordType type : ValidRecordTypes) {
    if (type == ScoreRecordType::BEST_EVER) continue;
    ClassicPeroidRecord& record = Record(type);
    // No stamp means nothing was recorded in the period, or a damaged stamp was dropped, so there
    // is no date to judge by.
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
    // Value and stamp go together: the 0 lets any positive score become the new best, and the
    // missing stamp makes later passes skip the entry. HasBreakedInThisGame is left alone, so a
    // period that turns over in mid-game is not announced again.
    if (!IsSamePeriod(type, now, *time)) {
      record.RecordValue = 0;
      record.RecordTime.reset();
      changed = true;
    }
  }
  for (ScoreRecordType type : ValidRecordTypes) {
    if (type == ScoreRecordType::BEST_EVER) continue;
    ClassicPeriodTotal& total = PeriodTotals[type];
    if (!total.LastGameTime || total.LastGameTime->empty()) continue;
    std::optional<DateTime> time = DateUtil::Parse(*total.LastGameTime, DateUtil::TimePattern);
    // A stamp that does not parse cannot say which period the games belong to; an average is
    // not worth keeping wrong, so the period starts over.
    if (!time) {
      Log::Error("Classic games total {} has a time that does not parse: \"{}\"", ScoreRecordTypeName(type),
                 *total.LastGameTime);
    }
    if (!time || !IsSamePeriod(type, now, *time)) {
      total = ClassicPeriodTotal{};
      changed = true;
    }
  }
  return changed;
}

void ClassicGameStatistics::RecordGameEnd(int32_t score, int32_t lines, int32_t combos) {
  // Old periods must be emptied first. The loop below stamps each total with the current time,
  // which would make last week's games look like this week's.
  ExpirePeriods();
  const std::string now = DateUtil::NowString();
  // Counters stop at INT32_MAX, since signed overflow is undefined behaviour.
  if (GamesPlayed < INT32_MAX) ++GamesPlayed;
  LinesCleared += std::max(lines, 0);
  CombosMade += std::max(combos, 0);
  for (ScoreRecordType type : ValidRecordTypes) {
    ClassicPeriodTotal& total = PeriodTotals[type];
    total.ScoreSum += std::max(score, 0);
    if (total.GameCount < INT32_MAX) ++total.GameCount;
    total.LastGameTime = now;
  }
  // The newest score is at the back, so trimming drops from the front. The score goes in as it is,
  // while the sums above treat a negative one as 0.
  RecentScores.push_back(score);
  if (RecentScores.size() > RecentScoreLimit) {
    RecentScores.erase(RecentScores.begin(), RecentScores.end() - static_cast<std::ptrdiff_t>(RecentScoreLimit));
  }
}

int32_t ClassicGameStatistics::GetAverage(ScoreRecordType type) const {
  auto found = PeriodTotals.find(type);
  if (found == PeriodTotals.end() || found->second.GameCount <= 0) return 0;
  const ClassicPeriodTotal& total = found->second;
  // Adding half the count rounds to the nearest whole number: a sum of 10 over 4 games gives (10 +
  // 2) / 4 = 3, where plain division would give 2.
  const long long average = (total.ScoreSum + total.GameCount / 2) / total.GameCount;
  return static_cast<int32_t>(std::clamp<long long>(average, 0, INT32_MAX));
}

int32_t ClassicGameStatistics::GetGameCount(ScoreRecordType type) const {
  auto found = PeriodTotals.find(type);
  return found == PeriodTotals.end() ? 0 : found->second.GameCount;
}

ScoreRecordType ClassicGameStatistics::CheckNewRecord(int currentScore) {
  ScoreRecordType result = ScoreRecordType::NONE;
  const std::string now = DateUtil::NowString();
  for (ScoreRecordType type : ValidRecordTypes) {
    ClassicPeroidRecord& record = Record(type);
    // An equal score is not a new record. With 100 for today and 200 for the week, a score of 150
    // sets today to 150 and answers BEST_TODAY; a later 180 raises it again but answers NONE,
    // because the flag is already set.
    if (record.RecordValue >= currentScore) continue;
    if (record.RecordValue > 0 && !record.HasBreakedInThisGame) {
      // When one score beats several periods at once, only the greatest type is answered, though
      // each of them is updated.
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
  // Needed between games: a flag left over from the last game would keep the next one's records
  // from being announced.
  for (auto& [type, record] : PeriodRecords) record.HasBreakedInThisGame = false;
}

int ClassicGameStatistics::GetRecord(ScoreRecordType type) const {
  auto found = PeriodRecords.find(type);
  // -1 means the type has no entry, while 0 means no score in the period yet.
  return found == PeriodRecords.end() ? -1 : found->second.RecordValue;
}

ScoreRecordType ClassicGameStatistics::GetHighestRecordBreakInGame() const {
  ScoreRecordType highest = ScoreRecordType::NONE;
  for (ScoreRecordType type : ValidRecordTypes) {
    auto found = PeriodRecords.find(type);
    // A later type overwrites an earlier one, so the longest period beaten wins.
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
    // A record equal to the score is still a target, since CheckNewRecord needs a higher one. At
    // score 150 with today 100, week 200, month 200 and year 500, today is skipped and the month
    // is chosen over the week.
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
  // Added in 64 bits and then clamped, so a sum beyond the int range stops at the limit instead of
  // overflowing.
  const long long sum = static_cast<long long>(ScoreAccumulation) + score;
  ScoreAccumulation = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

nlohmann::json ClassicGameStatistics::ToJson() const { return ToJsonValue(*this); }

std::string ClassicGameStatistics::FromJson(const nlohmann::json& json, ClassicGameStatistics& out) {
  return ReadJsonInto(json, out);
}

bool ClassicGameStatistics::OnJsonRead(JsonReadContext& context) {
  for (const auto& [type, record] : PeriodRecords) {
    // An unknown type fails the whole read instead of being dropped.
    if (std::find(ValidRecordTypes.begin(), ValidRecordTypes.end(), type) == ValidRecordTypes.end()) {
      return context.FailAt("PeriodRecords",
                            "\"" + std::to_string(static_cast<int>(type)) + "\" is not a record type");
    }
  }
  // try_emplace adds only the missing types and leaves the entries just read untouched.
  for (ScoreRecordType type : ValidRecordTypes) PeriodRecords.try_emplace(type);
  for (const auto& [type, total] : PeriodTotals) {
    if (std::find(ValidRecordTypes.begin(), ValidRecordTypes.end(), type) == ValidRecordTypes.end()) {
      return context.FailAt("PeriodTotals",
                            "\"" + std::to_string(static_cast<int>(type)) + "\" is not a record type");
    }
  }
  for (ScoreRecordType type : ValidRecordTypes) PeriodTotals.try_emplace(type);
  // The page's figures are only counts: a damaged one is set right rather than losing the bests
  // stored beside it.
  bool repaired = false;
  auto notNegative = [&repaired](auto& value) {
    if (value < 0) {
      value = 0;
      repaired = true;
    }
  };
  notNegative(GamesPlayed);
  notNegative(LinesCleared);
  notNegative(CombosMade);
  for (auto& [type, total] : PeriodTotals) {
    notNegative(total.ScoreSum);
    notNegative(total.GameCount);
  }
  if (RecentScores.size() > RecentScoreLimit) {
    // Keeps the newest scores, by the same trimming as RecordGameEnd.
    RecentScores.erase(RecentScores.begin(), RecentScores.end() - static_cast<std::ptrdiff_t>(RecentScoreLimit));
    repaired = true;
  }
  if (repaired) Log::Warning("Classic statistics had negative counts or too many recent scores; they were set right");
  return true;
}
