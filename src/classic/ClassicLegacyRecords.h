// The records an older version of the game kept as JSON text in the preference store, read once
// by the classic import (ClassicDataManager::UpdateFromV203ToV210) and never written. Only the
// fields the import uses are mapped; the rest are ignored when read.
#pragma once

#include "runtime/JsonRecord.h"

#include <string>
#include <vector>

enum class DataGameMode : int {
  CLASSIC_8X8 = 0,
  CLASSIC_10X10 = 1,
  TIME_8X8 = 2,
  TIME_10X10 = 3,
  BOMB_8X8 = 4,
  BOMB_10X10 = 5,
  HEXA = 6,
};

struct DataMode {
  DataGameMode dataGameMode = DataGameMode::CLASSIC_8X8;
  std::vector<int> blocksModeIndex;
  std::vector<int> piecesId;
  int stackPieceId = -1;
  int continueChances = 0;
};
JSON_RECORD(DataMode, dataGameMode, blocksModeIndex, piecesId, stackPieceId, continueChances)

struct DataInGame {
  std::vector<DataMode> dataGameModes;
};
JSON_RECORD(DataInGame, dataGameModes)

struct ScoreData {
  int CurrentScoreInGame = 0;
  int ComboCountInGame = 0;
  int LineClearCountInGame = 0;
  int PiecePlaceCountInGame = 0;
  int BestScoreToday = 0;
  std::string BestScoreTodayUpdateTime;
  int BestScoreInWeek = 0;
  std::string BestScoreInWeekUpdateTime;
  int BestScoreInMonth = 0;
  std::string BestScoreInMonthUpdateTime;
  int BestScoreInYear = 0;
  std::string BestScoreInYearUpdateTime;
  int BestScoreEver = 0;
  std::string BestScoreEverUpdateTime;
  int TotalClassicModeScore = 0;
};
JSON_RECORD(ScoreData, CurrentScoreInGame, ComboCountInGame, LineClearCountInGame, PiecePlaceCountInGame,
            BestScoreToday, BestScoreTodayUpdateTime, BestScoreInWeek, BestScoreInWeekUpdateTime, BestScoreInMonth,
            BestScoreInMonthUpdateTime, BestScoreInYear, BestScoreInYearUpdateTime, BestScoreEver,
            BestScoreEverUpdateTime, TotalClassicModeScore)

struct TextAnimePlayable {
  bool TodayAnimePlayable = true;
  bool WeekAnimePlayable = true;
  bool MonthAnimePlayable = true;
  bool YearAnimePlayable = true;
  bool EverAnimePlayable = true;
};
JSON_RECORD(TextAnimePlayable, TodayAnimePlayable, WeekAnimePlayable, MonthAnimePlayable, YearAnimePlayable,
            EverAnimePlayable)
