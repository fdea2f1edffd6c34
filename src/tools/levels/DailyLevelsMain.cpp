// daily_levels: checks the daily level groups of a folder with the search bot, or generates the
// groups of a run of months (each level kept only when the bot completes it) and prints what it
// kept, day by day, for review.
//   daily_levels check content/daily --from 2026-10 --to 2027-12
//   daily_levels generate --from 2026-10 --to 2027-12 --seed 7 --out content/daily
//   daily_levels motifs        (the board pictures at light, middle and heavy strength)
#include "tools/levels/DailyBoardMotif.h"
#include "tools/levels/DailyLevelContent.h"
#include "tools/levels/DailyLevelGenerator.h"

#include "common/DateUtil.h"
#include "content/ContentDefinitionLoader.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <fstream>

namespace {

// Returns false when either the write or the rename fails. After a failed write the .tmp file
// stays in the folder and the target keeps its old content.
bool WriteGroup(const std::filesystem::path& file, const std::string& text) {
  // Written beside the target and renamed, so a failed run never leaves half a month behind.
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    // Binary mode keeps the line ends exactly as they are in the text. The inner block closes the
    // stream before the rename, because some platforms refuse to rename an open file.
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream << text;
    // Flushing before the test brings a full disk to light here. Otherwise the error could first
    // occur when the destructor closes the file, where it would go unnoticed.
    stream.flush();
    if (!stream) return false;
  }
  std::error_code error;
  // An existing target is replaced, so a month can be generated again over its old group. The
  // error_code overload reports a failure without throwing.
  std::filesystem::rename(temporary, file, error);
  return !error;
}

}  // namespace

// Exits with 0 on success, 1 when the check finds problems or a month cannot be generated or
// written, and 2 for command line mistakes or definitions that do not load.
int main(int argc, char** argv) {
  CLI::App app{"Checks or generates the daily level groups"};
  app.require_subcommand(1);
  std::string contentFolder = "content";
  app.add_option("--content", contentFolder, "folder with blocks.json and pieces.json");
  // Both check and generate bind these variables. They cannot collide, since exactly one
  // subcommand is accepted per call.
  std::string from, to, folder;
  auto* check = app.add_subcommand("check", "play every level of the folder's groups with the bot");
  check->add_option("folder", folder, "folder of LevelGroup-Daily-*.json files")->required();
  check->add_option("--from", from, "first month yyyy-MM that must have a group");
  check->add_option("--to", to, "last month yyyy-MM that must have a group");
  uint64_t seed = 1;
  bool quiet = false, verbose = false;
  auto* generate = app.add_subcommand("generate", "write one group per month");
  generate->add_option("--from", from, "first month yyyy-MM")->required();
  generate->add_option("--to", to, "last month yyyy-MM")->required();
  generate->add_option("--seed", seed, "seed of the proposals");
  generate->add_option("--out", folder, "output folder")->required();
  generate->add_flag("--quiet", quiet, "print one line per month instead of one per day");
  generate->add_flag("--verbose", verbose, "also print why each rejected proposal failed");
  auto* motifs = app.add_subcommand("motifs", "print the board pictures, light to heavy, top row first");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help answers 0; every mistake on the command line answers 2, as the game's own options do.
    return app.exit(error) == 0 ? 0 : 2;
  }

  // Handled before the definitions are loaded, so the pictures print without a content folder.
  if (motifs->parsed()) {
    for (int motif = 0; motif < DailyBoardMotif::Count; ++motif) {
      std::printf("%s\n", std::string(DailyBoardMotif::NameOf(motif)).c_str());
      const DailyBoardMotif::Tiles drawn[] = {DailyBoardMotif::Paint(motif, 1, 0), DailyBoardMotif::Paint(motif, 4, 0),
                                              DailyBoardMotif::Paint(motif, 7, 0)};
      // Row 9 is the top of the board, so counting down prints the picture upright.
      for (int row = 9; row >= 0; --row) {
        for (const auto& tiles : drawn) {
          std::printf("  ");
          for (int column = 0; column < 10; ++column) std::printf("%c", tiles[static_cast<size_t>(row * 10 + column)] ? '#' : '.');
        }
        std::printf("\n");
      }
    }
    return 0;
  }

  // For check the range is optional, but giving one end demands the other. Plain string comparison
  // orders months correctly because year and month are zero-padded: "2026-12" < "2027-01".
  if (!from.empty() || !to.empty()) {
    if (!DateUtil::IsMonthPattern(from) || !DateUtil::IsMonthPattern(to) || from > to) {
      std::fprintf(stderr, "--from and --to must both be months yyyy-MM, the first not after the last\n");
      return 2;
    }
  }
  auto blocks = ContentDefinitionLoader::LoadBlocksFile(std::filesystem::path(contentFolder) / "blocks.json");
  auto pieces = ContentDefinitionLoader::LoadPiecesFile(std::filesystem::path(contentFolder) / "pieces.json");
  if (!blocks.IsOk() || !pieces.IsOk()) {
    std::fprintf(stderr, "%s\n", (blocks.IsOk() ? pieces.Error : blocks.Error).c_str());
    return 2;
  }
  // The generator keeps a reference to this bot, so the bot has to outlive it.
  LevelCheckBot bot(blocks.Value, pieces.Value);

  if (check->parsed()) {
    const std::vector<std::string> failures = DailyLevelContent::CheckFolder(folder, bot, from, to);
    for (const std::string& failure : failures) std::printf("%s\n", failure.c_str());
    std::printf("%zu problem(s)\n", failures.size());
    return failures.empty() ? 0 : 1;
  }
  DailyLevelGenerator generator(bot, blocks.Value, pieces.Value);
  // GenerateMonth reseeds before each proposal, so a month comes out the same wherever the range
  // starts. Each month is written before the next begins; a failure ends the run but leaves the
  // earlier files in place.
  for (std::string month = from; month <= to; month = DailyLevelContent::NextMonth(month)) {
    std::vector<DailyLevelGenerator::DayReport> report;
    DailyLevelGroup group;
    // GenerateMonth throws when a day uses up its attempts or a needed block name is undefined.
    // Nothing of that month is written then.
    try {
      group = generator.GenerateMonth(month, seed, &report);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n", month.c_str(), error.what());
      return 1;
    }
    const std::filesystem::path file = std::filesystem::path(folder) / DailyLevelContent::FileNameOf(month);
    if (!WriteGroup(file, DailyLevelContent::GroupText(group))) {
      std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%s: %zu levels\n", file.string().c_str(), group.Levels.size());
    if (quiet) continue;
    for (const auto& day : report) {
      std::printf("  %s  difficulty %d  %-9s %-22s bot %5.1f placements  (attempt %d)\n", day.Day.c_str(),
                  day.Difficulty, day.Motif.c_str(), day.Targets.c_str(), day.MeanPlacements, day.Attempts);
      if (verbose) {
        for (const std::string& rejection : day.Rejections) std::printf("      rejected: %s\n", rejection.c_str());
      }
    }
  }
  return 0;
}
