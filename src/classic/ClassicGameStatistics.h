// ClassicGameStatistics: the classic period bests (today, week, month, year, ever), the lifetime
// score accumulation and the tutorial position, and what the statistics page shows: games
// finished, per-period game counts and score sums (for averages), lines and combos totals and
// the last scores. The page's fields are optional in the stored record: an older record without
// them reads as no games yet, and every older field keeps its meaning. Decides when a record is
// beaten (CheckNewRecord), which record to chase next, and when a period's best or total has
// expired (UpdatePeriodRecord, against DateUtil::Now()). Depends on common (DateUtil) and
// runtime; saving goes through ClassicDataManager. A stored time that does not parse is logged
// and dropped, the best kept (a total with such a time starts over).
// Read and written as a JsonRecord; FromJson refuses malformed records with a message and never
// throws.
#pragma once

#include "classic/ClassicPeriodTotal.h"
#include "classic/ClassicPeroidRecord.h"
#include "classic/ScoreRecordType.h"

#include "runtime/JsonRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ClassicGameStatistics {
 public:
  // The record types kept, in this order. Not stored.
  static constexpr std::array<ScoreRecordType, 5> ValidRecordTypes = {
      ScoreRecordType::BEST_TODAY, ScoreRecordType::BEST_WEEK, ScoreRecordType::BEST_MONTH,
      ScoreRecordType::BEST_YEAR, ScoreRecordType::BEST_EVER};

  std::map<ScoreRecordType, ClassicPeroidRecord> PeriodRecords;
  int ScoreAccumulation = 0;
  // Next tutorial step, 0 for a new player, -1 once the tutorial is finished.
  int TutorialIndex = 0;

  // How many recent scores are kept for the page's chart.
  static constexpr size_t RecentScoreLimit = 50;
  // Classic games finished (game-over reached), lines cleared and combos made in them.
  int32_t GamesPlayed = 0;
  int64_t LinesCleared = 0;
  int64_t CombosMade = 0;
  // Games and score sums per kept record type; a period's total starts over like its best.
  std::map<ScoreRecordType, ClassicPeriodTotal> PeriodTotals;
  // Final scores of the last finished games, oldest first, at most RecentScoreLimit.
  std::vector<int32_t> RecentScores;

  // Fresh statistics: five empty records, no accumulation, tutorial at its start.
  ClassicGameStatistics();

  // Clears the bests of periods that have passed and saves when anything changed. Returns
  // whether anything changed.
  bool UpdatePeriodRecord();
  // The same roll-over without saving (for a copy shown on screen). Returns whether anything
  // changed.
  bool ExpirePeriods();
  // Counts a finished game: games played, every period's total, lines, combos and the recent
  // scores (the oldest dropped past the limit). Rolls the totals over first. The caller saves.
  void RecordGameEnd(int32_t score, int32_t lines, int32_t combos);
  // Rounded average score of the period's finished games; 0 when there are none.
  int32_t GetAverage(ScoreRecordType type) const;
  // Finished games counted in the period.
  int32_t GetGameCount(ScoreRecordType type) const;
  // Feeds the current score into every record; answers the longest period whose existing best
  // was beaten for the first time in this game by this call, or NONE. The caller saves.
  ScoreRecordType CheckNewRecord(int currentScore);
  void ResetRecordBreakStats();
  // RecordValue of the type; -1 for NONE or a type that is not kept.
  int GetRecord(ScoreRecordType type) const;
  // The longest period whose record was beaten in this game, or NONE.
  ScoreRecordType GetHighestRecordBreakInGame() const;
  // The record to chase next at `score`: the smallest unbroken best not below it (the longest
  // period among equals), BEST_EVER when there is none.
  ScoreRecordType GetNextRecordTargetInGame(int score) const;
  // Adds to the lifetime accumulation (held at the 32-bit limit rather than wrapping).
  void AddAccumulation(int score);

  // The record of a kept type (created fresh when missing).
  ClassicPeroidRecord& Record(ScoreRecordType type) { return PeriodRecords[type]; }

  bool operator==(const ClassicGameStatistics&) const = default;
  // {"PeriodRecords": {"0": record, ...}, "ScoreAccumulation": n, "TutorialIndex": n,
  //  "GamesPlayed": n, "LinesCleared": n, "CombosMade": n, "PeriodTotals": {"0": total, ...},
  //  "RecentScores": [n, ...]}
  nlohmann::json ToJson() const;
  // "" on success, else what is wrong; `out` changes only on success. Missing records read fresh.
  static std::string FromJson(const nlohmann::json& json, ClassicGameStatistics& out);
  // Refuses record types that are not kept and adds fresh records for the missing ones; negative
  // counts read as 0 and an overlong score list keeps its newest entries (both logged).
  bool OnJsonRead(JsonReadContext& context);
};
JSON_RECORD(ClassicGameStatistics, PeriodRecords, ScoreAccumulation, TutorialIndex, GamesPlayed, LinesCleared,
            CombosMade, PeriodTotals, RecentScores)
