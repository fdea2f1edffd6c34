// Kills the game with SIGKILL during a first start that imports older records and during a start
// over an existing install, at random moments and at fixed points (the Nth rename, link, fsync or
// unlink, through the TESSERA_TEST_KILL_AT hook), then starts it again. Every record file must
// parse, the import must be all there or not there at all, and nothing the player had is lost.
#include "ReliabilityRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::vector<std::string> Calls = {"rename", "link", "fsync", "unlink"};

std::vector<std::string> Start(const fs::path& data, int frames = 2) {
  return {"--data-dir", data.string(), "--frames", std::to_string(frames), "--now", "2026-04-15 10:00:00", "--seed", "1"};
}

// An install of the older version: its records are text values in the preference store.
void WriteOlderInstall(const fs::path& data) {
  json score = {{"CurrentScoreInGame", 40},  {"BestScoreEver", 800}, {"BestScoreEverUpdateTime", "2024-07-01 18:30:00"},
                {"BestScoreToday", 40},      {"BestScoreTodayUpdateTime", "2026-04-15 09:00:00"},
                {"TotalClassicModeScore", 5000}};
  json game = {{"dataGameModes",
                json::array({{{"dataGameMode", 1}, {"blocksModeIndex", {0, 5, 99}}, {"piecesId", {-1, -1, -1}},
                              {"stackPieceId", -1}, {"continueChances", 2}}})}};
  json preferences = {{"classicScore", score.dump()}, {"DataInGame", game.dump()}, {"firstRun", "1"}};
  WriteWhole(data / "preferences.json", preferences.dump());
}

// "" when the classic file holds the whole import, else what is missing.
std::string ImportProblem(const std::optional<json>& classic) {
  if (!classic) return "no classic save file";
  const json& file = *classic;
  if (!file.contains("GameStatistics") || !file["GameStatistics"].is_object()) return "no statistics";
  const json& statistics = file["GameStatistics"];
  if (statistics.value("ScoreAccumulation", 0) != 5000) return "the lifetime total is not imported";
  if (statistics.value("TutorialIndex", 0) != -1) return "the tutorial flag is not imported";
  const json& best = statistics["PeriodRecords"];
  if (!best.is_object() || !best.contains("4") || best["4"].value("RecordValue", 0) != 800) {
    return "the best score is not imported";
  }
  if (!file.contains("GameInstance") || !file["GameInstance"].is_object()) return "no game record";
  if (file["GameInstance"].value("Score", 0) != 40) return "the game in progress is not imported";
  return "";
}

struct KillPoint {
  std::string Call;  // "" for a random kill
  int Number = 0;
  double Seconds = 0;
  std::string Name() const { return Call.empty() ? "random kill at " + std::to_string(Seconds) + " s" : Call + ":" + std::to_string(Number); }
};

// One kill and one clean restart over a folder made by `prepare`; `afterKill` and
// `afterRestart` check the folder. Returns false when the game finished before the kill point.
bool KillAndRestart(const KillPoint& point, const std::function<void(const fs::path&)>& prepare,
                    const std::function<void(const fs::path&, std::vector<std::string>&)>& afterKill,
                    const std::function<void(const fs::path&, std::vector<std::string>&)>& afterRestart,
                    int frames) {
  TempDir dir;
  fs::path data = dir.Path() / "data";
  prepare(data);
  GameRunOptions kill;
  kill.Arguments = Start(data, frames);
  if (point.Call.empty()) {
    kill.KillAfterSeconds = point.Seconds;
  } else {
    kill.Environment.push_back("TESSERA_TEST_KILL_AT=" + point.Call + ":" + std::to_string(point.Number));
  }
  GameRun killed = RunGame(kill);
  EXPECT_FALSE(killed.TimedOut) << point.Name();
  bool wasKilled = killed.Signal == SIGKILL;
  if (!point.Call.empty() && !wasKilled) {
    EXPECT_EQ(killed.ExitCode, 0) << point.Name() << "\n" << killed.Output;
    return false;
  }
  std::vector<std::string> problems;
  CheckStoredFilesParse(data, problems);
  afterKill(data, problems);
  GameRun again = RunGame(Start(data, frames));
  EXPECT_EQ(again.ExitCode, 0) << point.Name() << ": the start after the kill failed\n" << again.Output;
  CheckStoredFilesParse(data, problems);
  afterRestart(data, problems);
  for (const std::string& problem : problems) ADD_FAILURE() << point.Name() << ": " << problem;
  return true;
}

// Fixed points for every call (1, 2, ... until a run ends before its Nth call) and random kills.
void RunKillTable(const std::function<void(const fs::path&)>& prepare,
                  const std::function<void(const fs::path&, std::vector<std::string>&)>& afterKill,
                  const std::function<void(const fs::path&, std::vector<std::string>&)>& afterRestart, int frames,
                  int randomKills, double longestSeconds) {
  std::vector<std::function<void()>> jobs;
  std::mutex mutex;
  std::vector<std::string> reached;
  for (const std::string& call : Calls) {
    jobs.push_back([&, call] {
      int number = 1;
      while (number <= 40 && KillAndRestart({call, number, 0}, prepare, afterKill, afterRestart, frames)) ++number;
      std::lock_guard lock(mutex);
      reached.push_back(call + " x" + std::to_string(number - 1));
    });
  }
  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> moment(0.05, longestSeconds);
  for (int i = 0; i < randomKills; ++i) {
    double seconds = moment(random);
    jobs.push_back([&, seconds] { KillAndRestart({"", 0, seconds}, prepare, afterKill, afterRestart, frames); });
  }
  RunInParallel(jobs);
  std::string summary;
  for (const std::string& text : reached) summary += text + " ";
  ::testing::Test::RecordProperty("KillPoints", summary);
  std::cout << "fixed kill points reached: " << summary << "\n";
  // The hook must really have stopped the game somewhere in every kind of call.
  for (const std::string& text : reached) EXPECT_EQ(text.find(" x0"), std::string::npos) << text;
}

}  // namespace

TEST(ReliabilityKill, FirstStartImportIsAllOrNothingAtEveryKillPoint) {
  RunKillTable(
      WriteOlderInstall,
      [](const fs::path& data, std::vector<std::string>& problems) {
        // After the kill: either nothing of the import is on disk or all of it.
        std::optional<json> classic = ReadStoredObject(data / "Classic" / "Classic.sav");
        if (classic && !ImportProblem(classic).empty()) {
          Figures().Lost++;
          problems.push_back("half an import after the kill: " + ImportProblem(classic));
        }
        if (ReadWhole(data / "preferences.json").find("classicScore") == std::string::npos) {
          Figures().Lost++;
          problems.push_back("the older records are gone from the preference store");
        }
      },
      [](const fs::path& data, std::vector<std::string>& problems) {
        std::string problem = ImportProblem(ReadStoredObject(data / "Classic" / "Classic.sav"));
        if (!problem.empty()) {
          Figures().Lost++;
          problems.push_back("after the restart: " + problem);
        }
      },
      2, 10, 3.0);
}

namespace {
// An install of this version whose wallet holds a currency this version does not know and a
// balance past the gold limit (999999): the start keeps the one and clamps the other.
void WriteInstallWithOddWallet(const fs::path& data) {
  GameRun first = RunGame(Start(data));
  ASSERT_EQ(first.ExitCode, 0) << first.Output;
  std::optional<json> save = ReadStoredObject(data / "SaveFile.sav");
  ASSERT_TRUE(save.has_value());
  (*save)["CurrencyWallet"] = {{"0", {{"Balance", 5000000}, {"TotalIncrease", 0}, {"TotalDecrease", 0}}},
                               {"7", {{"Balance", 3}, {"Bonus", "kept"}}}};
  WriteWhole(data / "SaveFile.sav", save->dump());
  fs::remove(data / "SaveFile.sav.bak");
}

void CheckWallet(const fs::path& data, std::vector<std::string>& problems, bool afterRestart) {
  std::optional<json> save = ReadStoredObject(data / "SaveFile.sav");
  if (!save || !save->contains("CurrencyWallet")) {
    Figures().Lost++;
    problems.push_back("the wallet is gone");
    return;
  }
  const json& wallet = (*save)["CurrencyWallet"];
  if (!wallet.contains("7") || wallet["7"].value("Bonus", "") != "kept") {
    Figures().Lost++;
    problems.push_back("the unknown account was dropped: " + wallet.dump());
  }
  int balance = wallet.contains("0") ? wallet["0"].value("Balance", -1) : -1;
  if (balance != 999999 && (afterRestart || balance != 5000000)) {
    problems.push_back("the gold balance is " + std::to_string(balance));
  }
  if (afterRestart) {
    auto aside = save->find("CurrencyWallet.unreadable");
    if (aside == save->end() || (*aside)["0"].value("Balance", 0) != 5000000) {
      Figures().Lost++;
      problems.push_back("the original balance was not kept aside");
    }
    std::optional<json> classic = ReadStoredObject(data / "Classic" / "Classic.sav");
    if (!classic || !classic->contains("GameStatistics") || !classic->contains("GameInstance")) {
      Figures().Lost++;
      problems.push_back("the classic records are gone");
    }
  }
}
}  // namespace

TEST(ReliabilityKill, RunningGameKeepsEveryRecordAtEveryKillPoint) {
  RunKillTable(
      WriteInstallWithOddWallet,
      [](const fs::path& data, std::vector<std::string>& problems) { CheckWallet(data, problems, false); },
      [](const fs::path& data, std::vector<std::string>& problems) { CheckWallet(data, problems, true); }, 30, 8, 3.0);
}
