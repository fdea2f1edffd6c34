// A classic game killed at a save (the program kills itself just before its Nth rename) keeps a
// record whose move log leads to exactly its stored score, lines, placements and board, so a
// kept game still replays after a crash (a placement's save once went to disk before its streak
// bonus was added, so a kill between the two kept a score the log did not lead to).
#include "GameProcess.h"
#include "classic/ClassicFinishedGame.h"
#include "classic/ClassicGameCode.h"
#include "classic/ClassicReplay.h"
#include "engine/Bitboard.h"
#include "engine/GameInstanceData.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
namespace fs = std::filesystem;

TEST(ClassicMoveLogKill, AKillAtAnySaveLeavesTheLogAndTheRecordInStep) {
  // A coded game starts past the tutorial, whose boards are laid on screen only.
  const nlohmann::json shipped = nlohmann::json::parse(ReadFileText(fs::path(TESSERA_SOURCE_DIR) / "content" / "version.json"));
  ClassicGameCode code;
  code.Seed = 0x1D0C;
  code.Strategy = ClassicPieceGenerator::Strategy::V3;
  code.ContentVersion = ClassicGameCode::KeptVersion(shipped["ContentVersion"].get<std::string>());
  TempDir folder;
  WriteFileText(folder.Path() / "script.txt",
                "await screen consent 60\npress ContinueButton\nawait screen game\nautoplay 120\n");
  int checked = 0;
  for (int rename = 20; rename <= 270; rename += 5) {
    const fs::path data = folder.Path() / ("kill-" + std::to_string(rename));
    GameRun run = GameProcess::Run(folder,
                                   "--headless --seed 4 --game-code " + code.ToText() + " --now '2026-12-24 10:00:00' --set ads_fill_rate=0 --data-dir '" +
                                       data.string() + "' --script '" + (folder.Path() / "script.txt").string() + "'",
                                   "env SDL_AUDIODRIVER=dummy TESSERA_TEST_KILL_AT=rename:" + std::to_string(rename) +
                                       " timeout 300 ");
    if (run.ExitCode == 0) break;  // the script ended before that many saves
    const nlohmann::json file = nlohmann::json::parse(ReadFileText(data / "Classic" / "Classic.sav"), nullptr, false);
    if (!file.is_object() || !file.contains("GameInstance") || file["GameInstance"].is_null()) continue;
    GameInstanceData record;
    ASSERT_EQ(GameInstanceData::FromJson(file["GameInstance"], record), "") << rename;
    if (!record.MoveLog || record.PiecePlaceCount == 0) continue;
    // The tutorial's steps lay their boards on screen only (the log has them as board entries)
    // and the record takes the board at its end, so the tutorial's game is left out.
    if (std::any_of(record.MoveLog->begin(), record.MoveLog->end(), [](const std::string& e) { return e[0] == 'G'; })) continue;
    ClassicReplay replay;
    ASSERT_EQ(replay.Load(ClassicFinishedGame::From(record, "")), "") << rename;
    while (!replay.AtEnd()) ASSERT_EQ(replay.Step(), "") << rename;
    EXPECT_EQ(replay.Current().Score, record.Score) << rename;
    EXPECT_EQ(replay.Current().Lines, record.LineClearCount) << rename;
    EXPECT_EQ(replay.Current().Placements, record.PiecePlaceCount) << rename;
    EXPECT_EQ(replay.Current().Board, Bitboard::FromBlocksOnBoard(record.BlocksOnBoard).Bits()) << rename;
    ++checked;
  }
  EXPECT_GE(checked, 20);
}
}  // namespace
