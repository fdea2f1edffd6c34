/*
 * Reads and writes the classic game, its statistics and the finished games as JSON records, and
 * folds the older preference records into the first two at start-up. A load goes through SaveFile
 * and then a typed reader: a missing key gives nothing silently, while a record that fails the
 * typed read is logged and set aside first. Initialize has to run before the game and the
 * statistics are saved by other callers, because a file that already holds both records counts as
 * imported. The version text is the only state kept in memory, and it must be set before a new
 * game is made or the game is stamped with an empty one.
 */
#include "classic/ClassicDataManager.h"

#include "classic/ClassicLegacyRecords.h"
#include "common/DateUtil.h"
#include "content/BlockTypes.h"
#include "content/RemoteAssetManager.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"

#include <utility>

namespace {
// One function-local string shared by the setter and the getter; it is built on first use and
// stays empty until SetApplicationVersion runs.
std::string& VersionText() {
  static std::string version;
  return version;
}

// The result goes no further than this call, so the save functions that return void give their
// callers no sign of a failed write.
void LogIfFailed(const StorageResult& result) {
  LogStorageError(result);
}

// Keeps a record that cannot be read under "<key>.unreadable" in the same file (the first one
// only), so the fresh record that replaces it does not wipe what the player had.
void KeepUnreadable(std::string_view key, const nlohmann::json& value, const std::string& file) {
  const std::string aside = std::string(key) + ".unreadable";
  if (SaveFile::KeyExists(aside, file)) return;
  // The value did load as JSON and failed only as a typed record, so it can be stored again whole.
  LogIfFailed(SaveFile::SaveJson(aside, value, file));
  Log::Warning("The unreadable record \"{}\" is kept as \"{}\"", key, aside);
}

// The save file as errors name it ("Classic/Classic.sav").
std::string SaveFileName() { return ClassicDataManager::SaveFilePath() + std::string(SaveFile::Extension()); }

// The older record under `key` read as T; nothing when the key is missing or the text is not a
// valid record (logged, so the rest of the import still runs).
template <typename T> std::optional<T> ReadLegacyRecord(std::string_view key) {
  // Tested first so that a missing key, normal on a new installation, stays silent and only a text
  // that cannot be read is logged.
  if (!PreferenceStore::HasKey(key)) return std::nullopt;
  JsonResult<T> record = FromJsonText<T>(PreferenceStore::GetString(key));
  CHECK_OR_RETURN(record.IsOk(), std::nullopt,
                  "Older record \"{}\" cannot be read and is skipped: {}", key, record.Error.Message);
  return std::move(record.Value);
}

// An older best (value, time) as a period record; a time that does not parse is logged and left
// out, the best kept (the statistics treat a missing time the same way).
ClassicPeroidRecord ImportPeriod(std::string_view name, int value, const std::string& time) {
  ClassicPeroidRecord record;
  // Set before the time is looked at, so both early returns below already carry the value.
  record.RecordValue = value;
  if (time.empty()) return record;
  CHECK_OR_RETURN(DateUtil::Parse(time, DateUtil::TimePattern), record,
                  "Older record {} has a time that does not parse and is skipped: \"{}\"", name, time);
  record.RecordTime = time;
  return record;
}
}  // namespace

std::string ClassicDataManager::SaveFilePath() { return std::string(FolderName) + "/" + std::string(FileName); }

std::string ClassicDataManager::FinishedGamesFilePath() {
  return std::string(FolderName) + "/" + std::string(FinishedGamesFileName);
}

void ClassicDataManager::SetApplicationVersion(std::string version) { VersionText() = std::move(version); }
// Hands out a reference to the shared text, so a later SetApplicationVersion changes what a holder
// of it sees.
const std::string& ClassicDataManager::ApplicationVersion() { return VersionText(); }

void ClassicDataManager::Initialize() { UpdateFromV203ToV210(); }

// Starts from whatever the save file already holds, lays the older records over it and stores the
// result. A file with only one of the two records and no marker still goes through the import,
// which keeps that record as its base.
void ClassicDataManager::UpdateFromV203ToV210() {
  const std::string file = SaveFilePath();
  const bool folderExists = SaveFile::DirectoryExists(FolderName);
  // Read before anything is written: the last log line needs to know whether the file was there
  // before the commit.
  const bool fileExists = SaveFile::FileExists(file);
  // The import is done once its one commit is on disk: the marker is written with the game and
  // the statistics. A file from before the marker counts as done when it holds both records.
  if (fileExists && (SaveFile::KeyExists(ImportDoneKey, file) ||
                     (SaveFile::KeyExists(GameStatisticsKey, file) && SaveFile::KeyExists(GameInstanceKey, file)))) {
    Log::Info("Classic data folder already exist, no need to update");
    return;
  }
  // Each line only when the folder or file really came to be.
  if (!folderExists) {
    StorageResult made = SaveFile::CreateDirectory(FolderName);
    LogIfFailed(made);
    if (made.IsOk()) Log::Info("Create classic data folder");
  }
  // Both records are made in memory and stored together, so a first start writes the file once.
  std::optional<GameInstanceData> stored = GetGameInstance();
  // NewGameInstance and not CreateGameInstance, which would save at once and put a game on disk
  // ahead of the commit below.
  GameInstanceData game = stored ? std::move(*stored) : NewGameInstance();
  ClassicGameStatistics statistics = GetStatistics().value_or(ClassicGameStatistics{});
  ImportGame(game);
  ImportStatistics(statistics);
  // Only the presence of the key counts; its value is not read.
  if (PreferenceStore::HasKey(LegacyFirstRunKey)) {
    statistics.TutorialIndex = -1;
    Log::Info("Update the tutorial index to be completed");
  }
  // One commit with the "done" marker: a kill before it leaves the older records to be imported
  // again on the next start, a kill after it leaves everything imported.
  const StorageResult saved = SaveFile::SaveJsonValues({{std::string(GameInstanceKey), game.ToJson()},
                                        {std::string(GameStatisticsKey), statistics.ToJson()},
                                        {std::string(ImportDoneKey), nlohmann::json(true)}},
                                       file);
  LogIfFailed(saved);
  if (!fileExists && saved.IsOk()) Log::Info("Create classic data file");
}

// Two independent older records feed the game: one gives the board, the pieces and the revive
// chances, the other the score and the counters. When either is missing, its fields keep what the
// given game had.
void ClassicDataManager::ImportGame(GameInstanceData& game) {
  if (std::optional<DataInGame> older = ReadLegacyRecord<DataInGame>(LegacyGameKey)) {
    Log::Info("Import the classic game from \"{}\"", LegacyGameKey);
    for (const DataMode& mode : older->dataGameModes) {
      // Entries of other modes are passed over. Should the list hold two classic entries, their
      // blocks add up, while the stack piece and the revive chances come from the later one.
      if (mode.dataGameMode != DataGameMode::CLASSIC_10X10) continue;
      for (int index : mode.blocksModeIndex) {
        // The index goes straight into the vector below, so this test is what prevents a write
        // outside it. With 100 cells, 99 is taken and 100 is skipped.
        CHECK_WARN_OR_CONTINUE(index >= 0 && index < static_cast<int>(game.BlocksOnBoard.size()),
                               "Older classic board index {} is outside the board and is skipped", index);
        // The older record lists only which cells are filled, so every one of them becomes the
        // same block.
        game.BlocksOnBoard[index] = std::string(ClassicBlockId);
      }
      for (size_t slot = 0; slot < mode.piecesId.size() && slot < game.PiecesOnPanel.size(); ++slot) {
        // A negative id leaves the slot as it was and does not shift the others: ids 4, -1, 7 go
        // to slots 0 and 2. An id without a definition leaves its slot alone in the same way.
        if (mode.piecesId[slot] < 0) continue;
        if (std::optional<PieceInfo> piece = CreatePieceInfo(mode.piecesId[slot])) game.PiecesOnPanel[slot] = *piece;
      }
      // Cleared first, so a stack piece from the stored game does not survive an older record that
      // has none.
      game.PieceInStack.reset();
      if (mode.stackPieceId != -1) game.PieceInStack = CreatePieceInfo(mode.stackPieceId);
      game.ReviveChances = mode.continueChances;
    }
  }
  if (std::optional<ScoreData> score = ReadLegacyRecord<ScoreData>(LegacyScoreKey)) {
    Log::Info("Import the classic game score from \"{}\"", LegacyScoreKey);
    game.Score = score->CurrentScoreInGame;
    game.ComboCount = score->ComboCountInGame;
    game.LineClearCount = score->LineClearCountInGame;
    game.PiecePlaceCount = score->PiecePlaceCountInGame;
  }
}

// The order of the two parts matters: the score record replaces the period records but carries
// their flags over, then the flag record sets those flags. Without a flag record the flags stay as
// they were in the given statistics.
void ClassicDataManager::ImportStatistics(ClassicGameStatistics& statistics) {
  if (std::optional<ScoreData> score = ReadLegacyRecord<ScoreData>(LegacyScoreKey)) {
    Log::Info("Import the classic records from \"{}\"", LegacyScoreKey);
    statistics.ScoreAccumulation = score->TotalClassicModeScore;
    auto keepFlag = [&](ScoreRecordType type, ClassicPeroidRecord record) {
      // ImportPeriod returns a fresh record with the flag at its default, so the present flag is
      // copied in before the whole record is replaced.
      record.HasBreakedInThisGame = statistics.Record(type).HasBreakedInThisGame;
      statistics.Record(type) = std::move(record);
    };
    keepFlag(ScoreRecordType::BEST_EVER, ImportPeriod("BestScoreEver", score->BestScoreEver, score->BestScoreEverUpdateTime));
    keepFlag(ScoreRecordType::BEST_YEAR,
             ImportPeriod("BestScoreInYear", score->BestScoreInYear, score->BestScoreInYearUpdateTime));
    keepFlag(ScoreRecordType::BEST_MONTH,
             ImportPeriod("BestScoreInMonth", score->BestScoreInMonth, score->BestScoreInMonthUpdateTime));
    keepFlag(ScoreRecordType::BEST_WEEK,
             ImportPeriod("BestScoreInWeek", score->BestScoreInWeek, score->BestScoreInWeekUpdateTime));
    keepFlag(ScoreRecordType::BEST_TODAY,
             ImportPeriod("BestScoreToday", score->BestScoreToday, score->BestScoreTodayUpdateTime));
  }
  if (std::optional<TextAnimePlayable> flags = ReadLegacyRecord<TextAnimePlayable>(LegacyTextAnimeKey)) {
    Log::Info("Import the record flags from \"{}\"", LegacyTextAnimeKey);
    // The two flags have opposite senses: an animation that can still play means the record has
    // not been broken in this game, so true becomes false.
    statistics.Record(ScoreRecordType::BEST_EVER).HasBreakedInThisGame = !flags->EverAnimePlayable;
    statistics.Record(ScoreRecordType::BEST_YEAR).HasBreakedInThisGame = !flags->YearAnimePlayable;
    statistics.Record(ScoreRecordType::BEST_MONTH).HasBreakedInThisGame = !flags->MonthAnimePlayable;
    statistics.Record(ScoreRecordType::BEST_WEEK).HasBreakedInThisGame = !flags->WeekAnimePlayable;
    statistics.Record(ScoreRecordType::BEST_TODAY).HasBreakedInThisGame = !flags->TodayAnimePlayable;
  }
}

std::optional<ClassicGameStatistics> ClassicDataManager::GetStatistics() {
  StorageValue<nlohmann::json> stored = SaveFile::LoadJson(GameStatisticsKey, SaveFilePath());
  if (!stored.IsOk()) {
    if (stored.Status.Kind != StorageErrorKind::NotFound) LogIfFailed(stored.Status);
    return std::nullopt;
  }
  // Read with the default options, whereas the game and the finished games ask for StrictRecords.
  JsonResult<ClassicGameStatistics> read = FromJsonValue<ClassicGameStatistics>(stored.Value);
  if (!read.IsOk()) {
    Log::Error("Classic game statistics cannot be read: {}", read.Error.In(SaveFileName(), GameStatisticsKey).Message);
    // The path goes without its extension, as in the other SaveFile calls here; SaveFileName adds
    // it for messages only.
    KeepUnreadable(GameStatisticsKey, stored.Value, SaveFilePath());
    return std::nullopt;
  }
  return std::move(read.Value);
}

void ClassicDataManager::SaveStatistics(const ClassicGameStatistics* statistics) {
  CHECK_OR_RETURN_VOID(statistics != nullptr, "Can not save null to classic game statistics");
  LogIfFailed(SaveFile::SaveJson(GameStatisticsKey, statistics->ToJson(), SaveFilePath()));
}

std::optional<GameInstanceData> ClassicDataManager::GetGameInstance() {
  StorageValue<nlohmann::json> stored = SaveFile::LoadJson(GameInstanceKey, SaveFilePath());
  if (!stored.IsOk()) {
    if (stored.Status.Kind != StorageErrorKind::NotFound) LogIfFailed(stored.Status);
    return std::nullopt;
  }
  // This is the null that DeleteGameInstance stores. Caught before the typed read, a deleted game
  // is not reported as damaged or set aside.
  if (stored.Value.is_null()) return std::nullopt;
  JsonResult<GameInstanceData> read = FromJsonValue<GameInstanceData>(stored.Value, JsonReadOptions::StrictRecords());
  if (!read.IsOk()) {
    Log::Error("Classic game instance cannot be read: {}", read.Error.In(SaveFileName(), GameInstanceKey).Message);
    KeepUnreadable(GameInstanceKey, stored.Value, SaveFilePath());
    return std::nullopt;
  }
  return std::move(read.Value);
}

// Fills in only the version, the start time and the preset name; everything else stays at the
// defaults of GameInstanceData.
GameInstanceData ClassicDataManager::NewGameInstance() {
  GameInstanceData game;
  game.StartApplicationVersion = ApplicationVersion();
  game.StartTime = DateUtil::NowString();
  game.PieceShapeProbabilityPresetName = "Default";
  return game;
}

// The game is returned whether or not the save worked, so play can start even when the disk
// refuses the write.
GameInstanceData ClassicDataManager::CreateGameInstance() {
  GameInstanceData game = NewGameInstance();
  SaveGameInstance(game);
  return game;
}

void ClassicDataManager::SaveGameInstance(const GameInstanceData* game) {
  CHECK_OR_RETURN_VOID(game != nullptr, "Game instance data is null");
  LogIfFailed(SaveFile::Save(GameInstanceKey, *game, SaveFilePath()));
}

void ClassicDataManager::DeleteGameInstance() {
  LogIfFailed(SaveFile::SaveJson(GameInstanceKey, nlohmann::json(nullptr), SaveFilePath()));
}

std::vector<ClassicFinishedGame> ClassicDataManager::GetFinishedGames() {
  StorageValue<nlohmann::json> stored = SaveFile::LoadJson(FinishedGamesKey, FinishedGamesFilePath());
  if (!stored.IsOk()) {
    if (stored.Status.Kind != StorageErrorKind::NotFound) LogIfFailed(stored.Status);
    return {};
  }
  JsonResult<std::vector<ClassicFinishedGame>> read =
      FromJsonValue<std::vector<ClassicFinishedGame>>(stored.Value, JsonReadOptions::StrictRecords());
  // The list is read as one value, so a failure gives up the whole list and not just one entry.
  if (!read.IsOk()) {
    Log::Error("Classic finished games cannot be read: {}", read.Error.In(FinishedGamesFilePath() + std::string(SaveFile::Extension()), FinishedGamesKey).Message);
    KeepUnreadable(FinishedGamesKey, stored.Value, FinishedGamesFilePath());
    return {};
  }
  return std::move(read.Value);
}

// Loads, appends, trims and rewrites the whole list. After a damaged list, which reads as empty,
// the new list starts with this game alone.
void ClassicDataManager::AddFinishedGame(const ClassicFinishedGame& game) {
  std::vector<ClassicFinishedGame> games = GetFinishedGames();
  games.push_back(game);
  if (games.size() > ClassicFinishedGame::Capacity) {
    // Games are appended at the end, so the surplus is at the front: with a capacity of 20, a list
    // of 21 loses its first entry. The cast makes the unsigned capacity a signed iterator offset.
    games.erase(games.begin(), games.end() - static_cast<std::ptrdiff_t>(ClassicFinishedGame::Capacity));
  }
  LogIfFailed(SaveFile::SaveJson(FinishedGamesKey, ToJsonValue(games), FinishedGamesFilePath()));
}

std::optional<PieceInfo> ClassicDataManager::CreatePieceInfo(int pieceId) {
  RemoteAssetManager* registry = RemoteAssetManager::Instance();
  // A missing registry becomes a null definition, so it and an unknown id meet the same check
  // below.
  std::shared_ptr<PieceSO> definition = registry ? registry->GetPieceSO(pieceId) : nullptr;
  CHECK_OR_RETURN(definition, std::nullopt, "Older piece id {} has no current definition and is skipped", pieceId);
  return PieceInfo(*definition, ClassicBlockId);
}
