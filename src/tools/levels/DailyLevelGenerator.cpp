#include "tools/levels/DailyLevelGenerator.h"

#include "tools/levels/DailyBoardMotif.h"

#include "common/DateUtil.h"
#include "common/RandomUtil.h"
#include "runtime/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

const char* const CollectableNames[] = {"Star", "Gem", "Heart", "Leaf", "Drop"};
constexpr int MaxAttempts = 60;
// A level the bot finishes in fewer placements than this is over before it has begun.
constexpr double MinMeanPlacements = 15;

// "Hard" deals no single blocks and ends most games within a few dozen placements; with a board
// that already holds a motif and stones it makes a day a matter of luck, so the week tops out at
// "Medium" and grows harder through its targets and stones instead.
const char* PresetFor(int effective) {
  if (effective <= 1) return "Flat";
  if (effective <= 3) return "Default";
  return "Medium";
}

bool IsLineFull(const std::vector<std::string>& board, int line, bool row) {
  for (int j = 0; j < 10; ++j) {
    if (board[static_cast<size_t>(row ? line * 10 + j : j * 10 + line)].empty()) return false;
  }
  return true;
}

}  // namespace

DailyLevelGenerator::DailyLevelGenerator(const LevelCheckBot& bot, std::vector<std::shared_ptr<BlockSO>> blocks,
                                         std::vector<std::shared_ptr<PieceSO>> pieces)
    : _bot(bot), _blocks(std::move(blocks)), _pieces(std::move(pieces)) {}

std::string DailyLevelGenerator::IdNamed(const std::string& name) const {
  for (const auto& block : _blocks) {
    if (block->Name == name) return block->Id;
  }
  throw std::runtime_error("no block named " + name + " in the block definitions");
}

int DailyLevelGenerator::DifficultyOf(const std::string& day) {
  auto moment = DateUtil::Parse(day, DateUtil::DayPattern);
  if (!moment) return 1;
  const std::chrono::weekday weekday{std::chrono::floor<std::chrono::days>(*moment)};
  return static_cast<int>(weekday.iso_encoding());  // Monday 1 .. Sunday 7
}

Level DailyLevelGenerator::Propose(const std::string& day, int difficulty, int attempt, DayReport& report) const {
  // Failed attempts ease the level: every fourth one draws the board a step lighter (what ends
  // most failed games is a board that clogs), every eighth one also asks for a step less; the
  // others only redraw it. The targets so keep the day's place in the week longest.
  const int effective = std::max(1, difficulty - attempt / 4);
  const int asked = std::max(1, difficulty - attempt / 8);
  const int monthIndex = std::stoi(day.substr(0, 4)) * 12 + std::stoi(day.substr(5, 2));
  const int dayNumber = std::stoi(day.substr(8, 2));
  Level level(day);
  level.Difficulty = difficulty;
  level.PieceShapeProbabilityPresetName = PresetFor(effective);
  level.TargetsToCollect.clear();
  const std::string classic = IdNamed("Classic");
  const std::string stone = IdNamed("Stone");
  const bool scoreLevel = (dayNumber + monthIndex) % 2 == 0;

  // Collection days take the five kinds in turn, so a month asks for each of them.
  std::vector<std::string> collect;
  if (!scoreLevel) {
    const int first = (dayNumber / 2 + monthIndex) % 5;
    collect.push_back(CollectableNames[first]);
    if (effective >= 4) collect.push_back(CollectableNames[(first + 1 + dayNumber % 3) % 5]);
  }

  // The board: the day's motif in plain blocks, a few of its tiles turned to stones and to the
  // collectables of the day, always in mirrored pairs.
  const int motif = (dayNumber * 3 + monthIndex * 7) % DailyBoardMotif::Count;
  report.Motif = std::string(DailyBoardMotif::NameOf(motif));
  const DailyBoardMotif::Tiles painted = DailyBoardMotif::Paint(motif, effective, (attempt + dayNumber) % 4);
  std::vector<int> left;  // painted tiles of the left half, in random order
  for (int i = 0; i < 100; ++i) {
    if (painted[static_cast<size_t>(i)] && i % 10 < 5) left.push_back(i);
  }
  for (int i = static_cast<int>(left.size()) - 1; i > 0; --i) {
    std::swap(left[static_cast<size_t>(i)], left[static_cast<size_t>(RandomUtil::Range(0, i + 1))]);
  }
  auto setPair = [&](int tile, const std::string& text) {
    level.BlocksOnBoard[static_cast<size_t>(tile)] = text;
    level.BlocksOnBoard[static_cast<size_t>(DailyBoardMotif::MirrorOf(tile))] = text;
  };
  for (int tile : left) setPair(tile, classic);
  size_t next = 0;
  const int stonePairs = std::min((effective - 1) / 2, static_cast<int>(left.size()) / 3);
  for (int i = 0; i < stonePairs; ++i) setPair(left[next++], stone);
  // Collectables take at most half of what is left of the motif, so the picture stays visible;
  // the rest sit on free tiles touching it.
  std::vector<int> beside;
  for (int i = 0; i < 100; ++i) {
    if (i % 10 >= 5 || !level.BlocksOnBoard[static_cast<size_t>(i)].empty()) continue;
    const int r = i / 10, c = i % 10;
    const bool touches = (r > 0 && painted[static_cast<size_t>(i - 10)]) || (r < 9 && painted[static_cast<size_t>(i + 10)]) ||
                         (c > 0 && painted[static_cast<size_t>(i - 1)]) || painted[static_cast<size_t>(i + 1)];
    if (touches) beside.push_back(i);
  }
  for (int i = static_cast<int>(beside.size()) - 1; i > 0; --i) {
    std::swap(beside[static_cast<size_t>(i)], beside[static_cast<size_t>(RandomUtil::Range(0, i + 1))]);
  }
  const size_t motifLimit = next + (left.size() - next) / 2;
  size_t nextBeside = 0;
  std::vector<int> onBoard(collect.size(), 0);
  for (size_t k = 0; k < collect.size(); ++k) {
    const int pairs = 1 + effective / 3 + (collect[k] == "Drop" ? 1 : 0);
    for (int i = 0; i < pairs; ++i) {
      int tile = -1;
      if (next < motifLimit && (RandomUtil::Range(0, 2) == 0 || nextBeside >= beside.size())) {
        tile = left[next++];
      } else if (nextBeside < beside.size()) {
        tile = beside[nextBeside++];
      } else {
        break;
      }
      // On harder days some sit under a plain block and surface after the first clear.
      const bool buried = effective >= 3 && RandomUtil::Range(0, 3) == 0;
      setPair(tile, IdNamed(collect[k]) + (buried ? std::string(BoardBlockIdDelimiter) + classic : ""));
      onBoard[k] += 2;
    }
  }
  // No line starts full: open the plain tile nearest the middle of a full row (a column's mirror
  // column is full too, so it opens in pairs).
  for (int line = 0; line < 10; ++line) {
    if (IsLineFull(level.BlocksOnBoard, line, true)) {
      for (int c = 4; c >= 0; --c) {
        if (level.BlocksOnBoard[static_cast<size_t>(line * 10 + c)] == classic) {
          setPair(line * 10 + c, "");
          break;
        }
      }
    }
    if (line < 5 && IsLineFull(level.BlocksOnBoard, line, false)) {
      for (int r = 5; r < 10; ++r) {
        if (level.BlocksOnBoard[static_cast<size_t>(r * 10 + line)] == classic) {
          setPair(r * 10 + line, "");
          break;
        }
      }
    }
  }

  if (scoreLevel) {
    LevelTarget target;
    target.Type = LevelTargetType::Score;
    target.AmountRequire = 100 + 40 * asked + 10 * RandomUtil::Range(0, 5);
    level.TargetsToCollect.push_back(target);
    report.Targets = fmt::format("score {}", target.AmountRequire);
  } else {
    for (size_t k = 0; k < collect.size(); ++k) {
      LevelTarget target;
      target.Type = LevelTargetType::Block;
      target.CollectBlockId = IdNamed(collect[k]);
      // Drops never come on pieces: the board's drops are all there is.
      // A second kind asks for fewer, so a two-kind day is not twice as long.
      target.AmountRequire = collect[k] == "Drop" ? onBoard[k]
                             : k == 0          ? 4 + 2 * asked + RandomUtil::Range(0, 3)
                                               : 3 + asked + RandomUtil::Range(0, 3);
      level.TargetsToCollect.push_back(target);
      LevelBlockInfo special;
      special.BlockId = target.CollectBlockId;
      special.ProbabilityInPiece =
          collect[k] == "Drop" ? 0.05f : 0.12f + 0.01f * static_cast<float>(RandomUtil::Range(0, 10));
      level.PossibleSpecialBlocks.push_back(special);
      report.Targets += fmt::format("{}{} {}", k == 0 ? "" : ", ", collect[k], target.AmountRequire);
    }
  }

  // Authored opening: two or three pieces of the day's preset, small ones on easy days; on a
  // collection day the first one brings a collectable along.
  const int authored = effective >= 4 ? 3 : 2;
  std::vector<std::shared_ptr<PieceSO>> choices;
  for (const auto& piece : _pieces) {
    if (piece->IsEligibleForPreset(level.PieceShapeProbabilityPresetName) &&
        piece->FilledCellCount() <= (effective >= 5 ? 5 : 4)) {
      choices.push_back(piece);
    }
  }
  for (int i = 0; i < authored && !choices.empty(); ++i) {
    PieceInfo piece(*choices[static_cast<size_t>(RandomUtil::Range(0, static_cast<int>(choices.size())))], classic);
    if (i == 0 && !collect.empty() && collect[0] != "Drop") {
      for (auto& cell : piece.PieceShape) {
        if (!cell.empty()) {
          cell = IdNamed(collect[0]);
          break;
        }
      }
    }
    level.PieceSequence.push_back(piece);
  }
  return level;
}

DailyLevelGroup DailyLevelGenerator::GenerateMonth(const std::string& month, uint64_t seed,
                                                   std::vector<DayReport>* report) const {
  DailyLevelGroup group;
  group.Month = month;
  for (int dayNumber = 1; dayNumber <= 31; ++dayNumber) {
    const std::string day = fmt::format("{}-{:02d}", month, dayNumber);
    if (!DateUtil::IsDayPattern(day)) break;
    const int difficulty = DifficultyOf(day);
    std::vector<std::string> rejections;
    for (int attempt = 0;; ++attempt) {
      if (attempt == MaxAttempts) throw std::runtime_error("no completable level found for " + day);
      Random::Seed(seed * 1000003u + static_cast<uint64_t>(dayNumber) * 101u + static_cast<uint64_t>(attempt));
      DayReport dayReport;
      dayReport.Day = day;
      dayReport.Difficulty = difficulty;
      dayReport.Attempts = attempt + 1;
      Level level = Propose(day, difficulty, attempt, dayReport);
      const LevelCheckBot::Result result = _bot.Check(level, CheckSeed, CheckRuns, PlacementBudget);
      if (!result.Completed || result.MeanPlacements < MinMeanPlacements) {
        rejections.push_back(dayReport.Targets + ": " +
                             (result.Completed ? fmt::format("over in {:.1f} placements", result.MeanPlacements)
                                               : result.Reason));
        continue;
      }
      dayReport.Rejections = std::move(rejections);
      dayReport.MeanPlacements = result.MeanPlacements;
      if (report) report->push_back(dayReport);
      group.Levels.push_back(std::move(level));
      break;
    }
  }
  return group;
}
