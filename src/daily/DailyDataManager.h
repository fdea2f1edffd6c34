// DailyDataManager: the daily games on the device. One save file per month, "Daily/Daily-<yyyy-MM>",
// holding "LevelCount" (the month's levels when the file was made, never rewritten),
// "CompletedLevelCount" (cached, refreshed by RefreshMonthIndexData) and one game record per
// played day under its day key (an empty value once deleted). Also the trophy rule and the
// listing of every month's trophy. Static operations, no cache in front of the save library.
// Errors: storage failures are logged with StorageErrorMessage and the operation is dropped; a
// day record that does not read is logged, kept under "<day>.unreadable" and reads as absent; a
// month file that cannot be read at all is copied aside as "<file>.unreadable", logged, and the
// month starts afresh. Keys that are not day or month keys are logged and refused. Beside the
// month files, "Daily/FinishedGames" keeps the last finished games for replays. Main thread.
#pragma once

#include "content/DailyLevelGroup.h"
#include "daily/DailyFinishedGame.h"
#include "daily/DailyTrophyType.h"
#include "engine/GameInstanceData.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DailyDataManager {
 public:
  static constexpr std::string_view FolderName = "Daily";
  static constexpr std::string_view FileNamePrefix = "Daily-";
  static constexpr std::string_view LevelCountKey = "LevelCount";
  static constexpr std::string_view CompletedLevelCountKey = "CompletedLevelCount";
  // Added to the name of a month file (or day key) that could not be read, for inspection.
  static constexpr std::string_view UnreadableSuffix = ".unreadable";
  // The last DailyFinishedGame::Capacity finished games, oldest first, in a file of their own, so
  // the month files do not carry them.
  static constexpr std::string_view FinishedGamesFileName = "FinishedGames";
  static constexpr std::string_view FinishedGamesKey = "FinishedGames";

  static void InitializeDataDir();
  // Writes the index of the group's month (its number of levels) unless the month file exists.
  static void CreateAndInitializeMonthFile(const DailyLevelGroup& group);
  static bool IsMonthFileExist(std::string_view month);
  // "Daily/Daily-<month>", the save name relative to the save library's base folder.
  static std::string GetMonthFilePath(std::string_view month);
  // Stores "LevelCount", then recounts the completed days.
  static void InitializeIndexData(std::string_view month, int levelCount);

  // The day's record; absent when missing, deleted, unreadable, or dead but not complete (a dead
  // record is kept among the finished games as failed and emptied on the way).
  static std::optional<GameInstanceData> GetGameInstance(std::string_view day);
  // Stores the record under the day, or an empty value for nullptr.
  static void SaveGameInstance(std::string_view day, const GameInstanceData* data);
  static void SaveGameInstance(std::string_view day, const GameInstanceData& data) { SaveGameInstance(day, &data); }
  // A record made from the level, stored under the day; absent (nothing written) for no level.
  static std::optional<GameInstanceData> CreateGameInstance(std::string_view day, const Level* level);
  static void DeleteGameInstance(std::string_view day);

  // "Daily/FinishedGames".
  static std::string FinishedGamesFilePath();
  // The kept finished games, oldest first; none when the file is missing, and none (logged, the
  // list kept aside under "FinishedGames.unreadable") when it does not read.
  static std::vector<DailyFinishedGame> GetFinishedGames();
  // Adds the game, dropping the oldest beyond the capacity; the newest kept game again is no change.
  static void AddFinishedGame(const DailyFinishedGame& game);

  // 0 when the file or key is missing.
  static int GetMonthLevelCount(std::string_view month);
  static int GetMonthCompletedLevelCount(std::string_view month);
  // Counts the complete records of days 1 .. LevelCount and stores it as "CompletedLevelCount".
  static void RefreshMonthIndexData(std::string_view month);

  // year -> (month number -> trophy) for every month file of a month that has begun; 2023 always
  // lists all twelve months. Files whose name is not "Daily-<yyyy-MM>" are skipped.
  static std::map<int, std::map<int, DailyTrophyType>> ListDisplayableTrophies();

  // Completed days needed for each trophy (remote configuration, 3 / 10 / 24 by default; values
  // that are not positive and rising fall back to the defaults).
  static int BronzeTrophyRequiredCompletedCount();
  static int SilverTrophyRequiredCompletedCount();
  static int GoldTrophyRequiredCompletedCount();
  // The trophy of `completed` days; `total` is accepted and not used.
  static DailyTrophyType GetTrophyType(int total, int completed);

 private:
  // The value under `key` in the month's file; a damaged file is kept aside first.
  static std::optional<nlohmann::json> LoadMonthValue(std::string_view key, std::string_view month);
  static void KeepDamagedMonthFile(std::string_view month, const std::string& reason);
  static int LoadMonthCounter(std::string_view key, std::string_view month);
  // The month key of a day key; "" (logged) when `day` is not one.
  static std::string MonthOfDay(std::string_view day);
};
