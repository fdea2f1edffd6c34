/*
 * Keeps one save file per month, with a game under each day's key and two counters beside them,
 * plus a separate file of finished games. Month reads go through LoadMonthValue, which puts a
 * damaged file aside and then reports the value as absent. The level count has to be stored before
 * the completed count, because RefreshMonthIndexData walks that many days to work it out. Saving a
 * game leaves the completed count as it was until that refresh runs again. Trophies are not
 * stored: they are worked out from the completed count and the current thresholds on each request.
 */
#include "daily/DailyDataManager.h"

#include "common/DateUtil.h"
#include "runtime/Log.h"
#include "runtime/SaveFile.h"
#include "services/RemoteConfigManager.h"
#include "services/RemoteConfigParam.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void LogIfFailed(const StorageResult& result) {
  if (!result.IsOk()) Log::Error("{}", StorageErrorMessage(result));
}

// The member defaults are the fallback ladder, so a plain TrophyThresholds is already usable
// without any config.
struct TrophyThresholds {
  int Bronze = RemoteConfigParam::Defaults::DailyBronzeTrophyRequiredCompletedCount;
  int Silver = RemoteConfigParam::Defaults::DailySilverTrophyRequiredCompletedCount;
  int Gold = RemoteConfigParam::Defaults::DailyGoldTrophyRequiredCompletedCount;
};

// The configured thresholds when they make a ladder (1 or more, each above the last); otherwise
// the defaults, so a bad remote value cannot hand out gold for nothing.
TrophyThresholds CurrentThresholds() {
  TrophyThresholds defaults;
  const RemoteConfigManager* config = RemoteConfigManager::Instance();
  // Without a config manager the defaults apply, so trophies can be worked out before it exists.
  if (config == nullptr) return defaults;
  TrophyThresholds configured{config->DailyBronzeTrophyRequiredCompletedCount(),
                              config->DailySilverTrophyRequiredCompletedCount(),
                              config->DailyGoldTrophyRequiredCompletedCount()};
  // Both comparisons are strict: 5 / 5 / 10 is refused, since silver must be above bronze. One bad
  // value drops all three, so configured and default numbers never mix in one ladder.
  if (configured.Bronze >= 1 && configured.Silver > configured.Bronze && configured.Gold > configured.Silver) {
    return configured;
  }
  Log::Warning("Daily trophy thresholds {} / {} / {} are not rising; the defaults are used", configured.Bronze,
               configured.Silver, configured.Gold);
  return defaults;
}

// "yyyy-MM" to (year, month); the key is known to match the month pattern.
std::pair<int, int> YearAndMonth(std::string_view month) {
  // "2024-05" splits at fixed positions into "2024" and "05", giving 2024 and 5. std::stoi throws
  // on text that is not a number, hence the need for a checked key.
  return {std::stoi(std::string(month.substr(0, 4))), std::stoi(std::string(month.substr(5, 2)))};
}

}  // namespace

// The path carries no extension; messages that name the file add SaveFile::Extension() themselves.
std::string DailyDataManager::GetMonthFilePath(std::string_view month) {
  return std::string(FolderName) + "/" + std::string(FileNamePrefix) + std::string(month);
}

// Gives "" for a malformed day, after logging it. Callers test for that and stop before they build
// a file path from it.
std::string DailyDataManager::MonthOfDay(std::string_view day) {
  if (!DateUtil::IsDayPattern(day)) {
    Log::Error("Daily: \"{}\" is not a day (yyyy-MM-dd)", day);
    return "";
  }
  return DateUtil::DayStringToMonth(day);
}

void DailyDataManager::InitializeDataDir() {
  if (SaveFile::DirectoryExists(FolderName)) return;
  LogIfFailed(SaveFile::CreateDirectory(FolderName));
}

// The pattern is tested first, so a malformed month never becomes part of a path.
bool DailyDataManager::IsMonthFileExist(std::string_view month) {
  return DateUtil::IsMonthPattern(month) && SaveFile::FileExists(GetMonthFilePath(month));
}

void DailyDataManager::CreateAndInitializeMonthFile(const DailyLevelGroup& group) {
  if (!DateUtil::IsMonthPattern(group.Month)) {
    Log::Error("Daily: \"{}\" is not a month (yyyy-MM)", group.Month);
    return;
  }
  // Reading first lets a damaged file go aside, so the month is made afresh below.
  LoadMonthValue(LevelCountKey, group.Month);
  // An existing month is left untouched, so calling this again for the same group does not reset
  // its counters or games.
  if (IsMonthFileExist(group.Month)) return;
  InitializeIndexData(group.Month, static_cast<int>(group.Levels.size()));
}

void DailyDataManager::InitializeIndexData(std::string_view month, int levelCount) {
  if (!DateUtil::IsMonthPattern(month)) {
    Log::Error("Daily: \"{}\" is not a month (yyyy-MM)", month);
    return;
  }
  // This must come before the refresh, which reads the count back from the file. If it cannot be
  // saved, the refresh is skipped.
  SaveResult saved = SaveFile::SaveJson(LevelCountKey, levelCount, GetMonthFilePath(month));
  if (!saved.IsOk()) {
    LogIfFailed(saved);
    return;
  }
  RefreshMonthIndexData(month);
}

// Gives nothing for a missing key, a damaged file or any other failure. A missing key is not
// logged, as it is normal for a day not yet played. A stored JSON null does come back as a value,
// so callers have to test for it.
std::optional<nlohmann::json> DailyDataManager::LoadMonthValue(std::string_view key, std::string_view month) {
  const std::string path = GetMonthFilePath(month);
  StorageValue<nlohmann::json> stored = SaveFile::LoadJson(key, path);
  if (stored.IsOk()) return std::move(stored.Value);
  if (stored.Status.Kind == StorageErrorKind::Corrupt) {
    KeepDamagedMonthFile(month, stored.Status.Message);
  } else if (stored.Status.Kind != StorageErrorKind::NotFound) {
    LogIfFailed(stored.Status);
  }
  return std::nullopt;
}

// Copies the damaged bytes to one fixed name per month. The file-system queries and the copy take
// an error_code, so their failures end in a log line instead of an exception.
void DailyDataManager::KeepDamagedMonthFile(std::string_view month, const std::string& reason) {
  StorageValue<fs::path> resolved = SaveFile::ResolveFile(GetMonthFilePath(month));
  if (!resolved.IsOk()) return;
  const fs::path file = resolved.Value;
  const fs::path kept = fs::path(file.string() + std::string(UnreadableSuffix));
  std::error_code error;
  // The save library has already moved the damaged bytes aside under a timed name (or left them in
  // place when it could not); the newest of those is the copy to keep.
  fs::path source;
  const std::string asidePrefix = file.filename().string() + ".corrupt-";
  for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Names are compared as text and the greatest wins, which picks the newest because the timed
    // part sorts by time.
    if (name.rfind(asidePrefix, 0) == 0 && (source.empty() || name > source.filename().string())) source = it->path();
  }
  // No timed copy was found, so the damaged file may still be in its own place.
  if (source.empty() && fs::is_regular_file(file, error)) source = file;
  if (source.empty()) {
    Log::Error("Daily month file {} cannot be read ({}); the month starts afresh", file.string(), reason);
    return;
  }
  if (fs::exists(kept, error)) {
    // An earlier damaged copy stays; this one is still under its timed name.
    Log::Error("Daily month file {} cannot be read ({}); it is kept as {} and the month starts afresh",
               file.string(), reason, source.string());
    return;
  }
  fs::copy_file(source, kept, error);
  if (error) {
    Log::Error("Daily month file {} cannot be read ({}); copying it to {} failed ({}), it stays as {}", file.string(),
               reason, kept.string(), error.message(), source.string());
    return;
  }
  Log::Error("Daily month file {} cannot be read ({}); it is kept as {} and the month starts afresh", file.string(),
             reason, kept.string());
}

// Reading can also write: an unreadable game is copied aside and a lost one is closed. Nothing is
// returned in either case, so the caller sees a day without a game.
std::optional<GameInstanceData> DailyDataManager::GetGameInstance(std::string_view day) {
  const std::string month = MonthOfDay(day);
  if (month.empty()) return std::nullopt;
  std::optional<nlohmann::json> stored = LoadMonthValue(day, month);
  // A deleted game is stored as null under its day, so null counts as no game.
  if (!stored || stored->is_null()) return std::nullopt;
  GameInstanceData game;
  // FromJson reports by text: an empty string means the game was read.
  if (std::string error = GameInstanceData::FromJson(*stored, game); !error.empty()) {
    Log::Error("Daily game instance {} cannot be read: {}", day, error);
    const std::string aside = std::string(day) + std::string(UnreadableSuffix);
    const std::string path = GetMonthFilePath(month);
    // The raw value goes under the day's key plus a suffix in the same month file. Only the first
    // such copy is kept; later ones do not replace it.
    if (!SaveFile::KeyExists(aside, path)) LogIfFailed(SaveFile::SaveJson(aside, *stored, path));
    return std::nullopt;
  }
  // A lost game nobody ended (the app closed over the game-over popup) starts the day afresh.
  if (!game.IsCompleted() && game.IsDeadGame()) {
    // The ending is recorded before the day is cleared, since the next line overwrites the stored
    // game it is built from.
    AddFinishedGame(DailyFinishedGame::Ended(game, std::string(day), false));
    SaveGameInstance(day, nullptr);
    return std::nullopt;
  }
  return game;
}

// A null pointer clears the day by storing JSON null. The month's completed count is not updated
// here; RefreshMonthIndexData does that.
void DailyDataManager::SaveGameInstance(std::string_view day, const GameInstanceData* data) {
  const std::string month = MonthOfDay(day);
  if (month.empty()) return;
  if (data == nullptr) {
    LogIfFailed(SaveFile::SaveJson(day, nlohmann::json(nullptr), GetMonthFilePath(month)));
  } else {
    LogIfFailed(SaveFile::Save(day, *data, GetMonthFilePath(month)));
  }
}

// A failed save is only logged, so the new game is returned even when it did not reach the disk.
std::optional<GameInstanceData> DailyDataManager::CreateGameInstance(std::string_view day, const Level* level) {
  if (level == nullptr) return std::nullopt;
  if (MonthOfDay(day).empty()) return std::nullopt;
  GameInstanceData game(*level);
  SaveGameInstance(day, game);
  return game;
}

void DailyDataManager::DeleteGameInstance(std::string_view day) { SaveGameInstance(day, nullptr); }

std::string DailyDataManager::FinishedGamesFilePath() {
  return std::string(FolderName) + "/" + std::string(FinishedGamesFileName);
}

// The list runs from oldest to newest, as AddFinishedGame appends at the end. It is empty both
// when nothing was stored and when the stored list cannot be read.
std::vector<DailyFinishedGame> DailyDataManager::GetFinishedGames() {
  const std::string path = FinishedGamesFilePath();
  StorageValue<nlohmann::json> stored = SaveFile::LoadJson(FinishedGamesKey, path);
  if (!stored.IsOk()) {
    if (stored.Status.Kind != StorageErrorKind::NotFound) LogIfFailed(stored.Status);
    return {};
  }
  // The size is tested before the records are parsed. A list of exactly Capacity games is still
  // read; a longer one is handled like an unreadable one.
  if (stored.Value.is_array() && stored.Value.size() > DailyFinishedGame::Capacity) {
    Log::Error("Daily finished games cannot be read: {}{} holds {} games, at most {} are kept", path,
               SaveFile::Extension(), stored.Value.size(), DailyFinishedGame::Capacity);
  } else {
    JsonResult<std::vector<DailyFinishedGame>> read =
        FromJsonValue<std::vector<DailyFinishedGame>>(stored.Value, JsonReadOptions::StrictRecords());
    if (read.IsOk()) return std::move(read.Value);
    Log::Error("Daily finished games cannot be read: {}",
               read.Error.In(path + std::string(SaveFile::Extension()), FinishedGamesKey).Message);
  }
  // The unreadable list stays beside the fresh one (the first one only), so nothing is wiped.
  const std::string aside = std::string(FinishedGamesKey) + std::string(UnreadableSuffix);
  // The copy has to be made here, because the next AddFinishedGame writes a fresh list over the
  // main key.
  if (!SaveFile::KeyExists(aside, path)) LogIfFailed(SaveFile::SaveJson(aside, stored.Value, path));
  return {};
}

void DailyDataManager::AddFinishedGame(const DailyFinishedGame& game) {
  // A game that would not read back (no definitions loaded, a level with too many targets) is
  // left out rather than make the whole list unreadable.
  if (JsonResult<DailyFinishedGame> check = FromJsonValue<DailyFinishedGame>(ToJsonValue(game), JsonReadOptions::StrictRecords());
      !check.IsOk()) {
    Log::Error("Daily finished game {} is not kept: {}", game.Day, check.Error.Message);
    return;
  }
  std::vector<DailyFinishedGame> games = GetFinishedGames();
  // The same ending seen twice (a lost record found on disk while its game-over popup still
  // counts down, then given up) is kept once.
  if (!games.empty() && games.back().Day == game.Day && games.back().MoveLog == game.MoveLog &&
      games.back().Score == game.Score && games.back().Won == game.Won) {
    return;
  }
  games.push_back(game);
  if (games.size() > DailyFinishedGame::Capacity) {
    // The oldest games go first. With one game too many, end minus Capacity is the second element,
    // so just the first is erased.
    games.erase(games.begin(), games.end() - static_cast<std::ptrdiff_t>(DailyFinishedGame::Capacity));
  }
  LogIfFailed(SaveFile::SaveJson(FinishedGamesKey, ToJsonValue(games), FinishedGamesFilePath()));
}

// Gives 0 for a malformed month, a missing counter and one that is not an integer, so 0 does not
// prove that a month was stored.
int DailyDataManager::LoadMonthCounter(std::string_view key, std::string_view month) {
  if (!DateUtil::IsMonthPattern(month)) return 0;
  std::optional<nlohmann::json> stored = LoadMonthValue(key, month);
  if (!stored) return 0;
  JsonResult<int> value = FromJsonValue<int>(*stored);
  if (!value.IsOk()) {
    Log::Error("Daily month {}: \"{}\" cannot be read: {}", month, key, value.Error.Message);
    return 0;
  }
  return value.Value;
}

int DailyDataManager::GetMonthLevelCount(std::string_view month) { return LoadMonthCounter(LevelCountKey, month); }

int DailyDataManager::GetMonthCompletedLevelCount(std::string_view month) {
  return LoadMonthCounter(CompletedLevelCountKey, month);
}

// Counts again from the stored games instead of adding to the old number, so it may run any number
// of times. It goes through GetGameInstance, so lost games found on the way are closed too.
void DailyDataManager::RefreshMonthIndexData(std::string_view month) {
  if (!DateUtil::IsMonthPattern(month)) {
    Log::Error("Daily: \"{}\" is not a month (yyyy-MM)", month);
    return;
  }
  // A month has at most 31 days, whatever a stored count says.
  const int levelCount = std::clamp(GetMonthLevelCount(month), 0, 31);
  int completed = 0;
  for (int dayNumber = 1; dayNumber <= levelCount; ++dayNumber) {
    // The two-digit day matches the stored keys: "2024-05" and 7 give "2024-05-07".
    const std::string day = fmt::format("{}-{:02d}", month, dayNumber);
    if (!DateUtil::IsDayPattern(day)) break;  // past the month's last day
    std::optional<GameInstanceData> game = GetGameInstance(day);
    if (game && game->IsCompleted()) ++completed;
  }
  LogIfFailed(SaveFile::SaveJson(CompletedLevelCountKey, completed, GetMonthFilePath(month)));
}

std::map<int, std::map<int, DailyTrophyType>> DailyDataManager::ListDisplayableTrophies() {
  std::map<int, std::map<int, DailyTrophyType>> trophies;
  StorageValue<std::vector<std::string>> files = SaveFile::GetFiles(FolderName);
  // A missing folder is not an error; it means no month has been stored yet.
  if (!files.IsOk() && files.Status.Kind != StorageErrorKind::NotFound) LogIfFailed(files.Status);
  const DateTime now = DateUtil::Now();
  for (const std::string& name : files.Value) {
    // Only "Daily-yyyy-MM" names a month; anything else in the folder is not ours to list.
    if (name.rfind(FileNamePrefix, 0) != 0) continue;
    const std::string month = name.substr(FileNamePrefix.size());
    if (!DateUtil::IsMonthPattern(month)) continue;
    std::optional<DateTime> firstDay = DateUtil::Parse(month, DateUtil::MonthPattern);
    // The first day is compared, so the current month is listed from its start while later months
    // are left out.
    if (!firstDay || *firstDay > now) continue;  // not begun yet
    const auto [year, monthNumber] = YearAndMonth(month);
    trophies[year][monthNumber] = GetTrophyType(GetMonthLevelCount(month), GetMonthCompletedLevelCount(month));
  }
  // Once 2023 has a listed month, its other months are filled in with None. With files for 11 and
  // 12 only, months 1 to 10 are added; try_emplace leaves the two real results alone. Other years
  // list just the months that have a file.
  if (auto year2023 = trophies.find(2023); year2023 != trophies.end()) {
    for (int monthNumber = 1; monthNumber <= 12; ++monthNumber) year2023->second.try_emplace(monthNumber, DailyTrophyType::None);
  }
  return trophies;
}

// The config is read on each call, so callers should not assume the number stays the same between
// calls.
int DailyDataManager::BronzeTrophyRequiredCompletedCount() { return CurrentThresholds().Bronze; }
int DailyDataManager::SilverTrophyRequiredCompletedCount() { return CurrentThresholds().Silver; }
int DailyDataManager::GoldTrophyRequiredCompletedCount() { return CurrentThresholds().Gold; }

// The month's level count plays no part. The tests go from gold down, and as the thresholds
// strictly rise, the first match is the best trophy earned: with 10 / 20 / 30, 25 completed days
// give silver.
DailyTrophyType DailyDataManager::GetTrophyType(int /*total*/, int completed) {
  const TrophyThresholds thresholds = CurrentThresholds();
  if (completed >= thresholds.Gold) return DailyTrophyType::Gold;
  if (completed >= thresholds.Silver) return DailyTrophyType::Silver;
  if (completed >= thresholds.Bronze) return DailyTrophyType::Bronze;
  return DailyTrophyType::None;
}
