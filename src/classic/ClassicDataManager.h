// ClassicDataManager: the classic save file ("Classic" in the folder "Classic" of the save
// library's base folder) with the game in progress under "GameInstance" and the statistics under
// "GameStatistics", and beside it the file "FinishedGames" with the last finished games. Static
// operations, no cache: every read loads from the file, every save writes the whole record. Initialize() runs the first-run import of the older preference records
// (UpdateFromV203ToV210) once per installation, all or nothing: the game, the statistics and the
// "done" marker go to disk in one commit.
// Depends on runtime (SaveFile, PreferenceStore, Log), common (DateUtil), content (piece
// definitions through RemoteAssetManager, ClassicBlockId) and engine (GameInstanceData).
// Errors: storage failures are logged with StorageErrorMessage; a missing or unreadable record
// reads as nothing (a damaged one is logged and kept under "<key>.unreadable"). The import logs and skips older records that are not
// valid JSON, older piece ids with no current definition and times that do not parse; it never
// stops the start-up. Main thread only; nothing throws.
#pragma once

#include "classic/ClassicFinishedGame.h"
#include "classic/ClassicGameStatistics.h"
#include "content/PieceInfo.h"
#include "engine/GameInstanceData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ClassicDataManager {
 public:
  static constexpr std::string_view FolderName = "Classic";
  static constexpr std::string_view FileName = "Classic";
  static constexpr std::string_view GameInstanceKey = "GameInstance";
  static constexpr std::string_view GameStatisticsKey = "GameStatistics";
  // The last ClassicFinishedGame::Capacity finished games, oldest first, in a file of their own
  // ("Classic/FinishedGames"), so the saves of every placement do not rewrite them.
  static constexpr std::string_view FinishedGamesFileName = "FinishedGames";
  static constexpr std::string_view FinishedGamesKey = "FinishedGames";
  // Written with the imported records in one commit; its presence means the import is done.
  static constexpr std::string_view ImportDoneKey = "OlderRecordsImported";
  // Older preference keys, read by the import only.
  static constexpr std::string_view LegacyGameKey = "DataInGame";
  static constexpr std::string_view LegacyScoreKey = "classicScore";
  static constexpr std::string_view LegacyTextAnimeKey = "textAnimePlayable";
  static constexpr std::string_view LegacyFirstRunKey = "firstRun";

  // "Classic/Classic": the save file's name relative to the base folder.
  static std::string SaveFilePath();
  // "Classic/FinishedGames".
  static std::string FinishedGamesFilePath();

  // The version text new games are stamped with (the app sets it at start).
  static void SetApplicationVersion(std::string version);
  static const std::string& ApplicationVersion();

  // First-run check and import; called once when the play scene starts.
  static void Initialize();
  static void UpdateFromV203ToV210();

  // The stored statistics, or nothing when the file or key is missing or the record is damaged.
  static std::optional<ClassicGameStatistics> GetStatistics();
  // nullptr logs "Can not save null to classic game statistics" and does nothing.
  static void SaveStatistics(const ClassicGameStatistics* statistics);
  static void SaveStatistics(const ClassicGameStatistics& statistics) { SaveStatistics(&statistics); }

  // The stored game, or nothing (missing file or key, an empty value, a damaged record).
  static std::optional<GameInstanceData> GetGameInstance();
  // A new classic game (version, start time now, preset "Default"), already saved.
  static GameInstanceData CreateGameInstance();
  // nullptr logs "Game instance data is null" and does nothing.
  static void SaveGameInstance(const GameInstanceData* game);
  static void SaveGameInstance(const GameInstanceData& game) { SaveGameInstance(&game); }
  // Stores an empty value under "GameInstance"; later reads find no game.
  static void DeleteGameInstance();

  // The kept finished games, oldest first; none when the key is missing or the list is damaged
  // (kept aside then, like the other records).
  static std::vector<ClassicFinishedGame> GetFinishedGames();
  // Adds a finished game, dropping the oldest beyond the capacity, and saves the list.
  static void AddFinishedGame(const ClassicFinishedGame& game);

  // A piece from an older id: the current definition with that id, every filled cell the classic
  // block. Nothing (logged) when there is no such definition or no registry.
  static std::optional<PieceInfo> CreatePieceInfo(int pieceId);

 private:
  // A new classic game record, not saved yet.
  static GameInstanceData NewGameInstance();
  // The older records folded into the given ones (which the first-run check then stores).
  static void ImportGame(GameInstanceData& game);
  static void ImportStatistics(ClassicGameStatistics& statistics);
};
