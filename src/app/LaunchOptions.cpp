/*
 * Turns the command line into a LaunchOptions value, or into an exit code when the program should
 * stop. Options are first bound to fields or to local text, then CLI11 parses, then the checks
 * that need the whole line or a stricter format run. Those later checks throw the same error
 * family as the parser, so one handler reports every refusal.
 */
#include "app/LaunchOptions.h"

#include "common/DateUtil.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <regex>

// On success exitCode is left untouched; it is written only when nullopt is returned.
std::optional<LaunchOptions> LaunchOptions::Parse(int argc, char** argv, int& exitCode) {
  LaunchOptions options;
  CLI::App cli{"Tessera, a block-placement puzzle game"};
  cli.set_version_flag("--version", std::string("tessera ") + TESSERA_VERSION);
  // Size and seed stay text until parsing is over, because their formats are checked by hand
  // below. The windowed flag is never copied into the options: it exists to conflict with
  // --fullscreen.
  std::string size;
  bool windowed = false;
  std::string seed;

  cli.add_flag("--headless", options.Headless, "Run without a window at a fixed step");
  cli.add_option("--frames", options.Frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
  cli.add_option("--step-hz", options.StepHz, "Frames per second of game time when headless (default 60)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Range checks alone let NaN through (every comparison with it is false).
            double value = 0;
            // from_chars stops at the first character it cannot use, so the end must be compared
            // too: "60fps" yields 60 but stops at "f" and is refused.
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 1 ||
                value > 1000) {
              return "expected a number from 1 to 1000, got '" + text + "'";
            }
            return "";
          },
          "NUMBER in [1 - 1000]"));
  cli.add_option("--script", options.ScriptFile,
                 "Run a script (see docs/headless.md); in a window it runs in real time")
      ->check(CLI::ExistingFile);
  cli.add_option("--screenshot", options.ScreenshotFile, "Write a PNG of the last frame to this file");
  cli.add_option("--data-dir", options.DataDir, "Folder for save files and preferences");
  cli.add_option("--content-dir", options.ContentDir, "The game's content pack (default: beside the program, then the installed data folder)");
  cli.add_option("--frame-stats", options.FrameStatsFile, "Write frame times of a windowed run to this JSON file at exit");
  cli.add_option("--now", options.Now, "Start the clock at \"yyyy-MM-dd HH:mm:ss\"");
  auto* seedOption = cli.add_option("--seed", seed, "Seed the shared random source (0 to 18446744073709551615)");
  cli.add_option("--game-code", options.GameCode, "Start a new classic game from a game code (XXXX-XXXX-XXXX)");
  // Unlike --script, the file is not checked for existence here; a bad one is reported by the
  // replay itself, with exit code 1 instead of 2.
  cli.add_option("--replay", options.ReplayFile,
                 "Replay a finished classic or daily game (its kept JSON form), print its score and exit");
  cli.add_option("--locale", options.Locale, "Force a locale (en, de, es, fr, it, pt, ru, vi-VN)");
  cli.add_option("--size", size, "Window size WIDTHxHEIGHT (default 720x1280)");
  cli.add_flag("--fullscreen", options.Fullscreen, "Start in full screen");
  cli.add_flag("--windowed", windowed, "Start in a window (default)");
  cli.add_flag("--nosound", options.NoSound, "Play without sound (no sound device is opened)");
  // The samples are for developers; a player who runs tessera meets the game itself.
  cli.add_option("--sample", options.Sample, "Open a developer sample scene instead of the game: runtime, board, popups")
      ->expected(0, 1)
      ->default_str("runtime")
      ->group("Developer");
  cli.add_option("--level", options.LevelFile, "Start the board playground from a daily level file")
      ->check(CLI::ExistingFile)
      ->group("Developer");
  auto* dailyOption = cli.add_option("--daily", options.DailyDay,
                                     "Open the daily challenge: the calendar, or the day YYYY-MM-DD at once")
                          ->expected(0, 1);
  cli.add_option("--settings", options.SettingsFile, "Deployment settings file (JSON)")->check(CLI::ExistingFile);
  cli.add_option("--set", options.SettingOverrides, "Override one deployment setting: key=value (repeatable)");
  cli.get_option("--fullscreen")->excludes(cli.get_option("--windowed"));

  try {
    cli.parse(argc, argv);
    // The day is optional, so an empty DailyDay cannot tell a bare --daily from no --daily at all;
    // the option's count can.
    options.Daily = dailyOption->count() > 0;
    if (!options.DailyDay.empty() && !DateUtil::IsDayPattern(options.DailyDay)) {
      throw CLI::ValidationError("--daily", "expected a day YYYY-MM-DD, for example 2026-12-24, got '" + options.DailyDay + "'");
    }
    if (options.Daily && !options.Sample.empty()) throw CLI::ValidationError("--daily", "cannot be combined with --sample");
    if (!size.empty()) {
      std::smatch match;
      // At most five digits a side keeps std::stoi far from overflow. The range test then narrows
      // it: "99x500" matches the pattern but fails on its width.
      static const std::regex pattern(R"(^(\d{2,5})[xX](\d{2,5})$)");
      if (!std::regex_match(size, match, pattern)) {
        throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, for example 1080x2400, got '" + size + "'");
      }
      options.Width = std::stoi(match[1]);
      options.Height = std::stoi(match[2]);
      if (options.Width < 100 || options.Height < 100 || options.Width > 8192 || options.Height > 8192) {
        throw CLI::ValidationError("--size", "each side must lie between 100 and 8192 pixels");
      }
    }
    if (!options.Now.empty()) {
      // Checks the digit layout only, with blanks allowed around it; the text is stored as typed.
      static const std::regex moment(R"(^\s*\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\s*$)");
      if (!std::regex_match(options.Now, moment)) {
        throw CLI::ValidationError("--now", "expected \"yyyy-MM-dd HH:mm:ss\", got '" + options.Now + "'");
      }
    }
    if (*seedOption) {
      // Only plain decimal digits: "-1", "1e23" and values past 64 bits must not wrap into a seed.
      unsigned long long value = 0;
      auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
      // "1e23" stops at "e", so its end falls short, while 18446744073709551616 is one past the
      // maximum and sets the error. Without --seed this block is skipped and Seed keeps its
      // default.
      if (seed.empty() || seed[0] < '0' || seed[0] > '9' || error != std::errc() || end != seed.data() + seed.size()) {
        throw CLI::ValidationError("--seed", "expected a whole number from 0 to 18446744073709551615, got '" + seed + "'");
      }
      options.Seed = value;
    }
    auto* sampleOption = cli.get_option("--sample");
    if (*sampleOption && options.Sample.empty()) options.Sample = "runtime";
    // A level file alone opens the board sample; a sample named beside it is kept.
    if (!options.LevelFile.empty() && options.Sample.empty()) options.Sample = "board";
  } catch (const CLI::ParseError& error) {
    // Help and version requests also arrive here as exceptions: CLI11 prints their text and
    // returns 0, which still ends the run through nullopt. Its various non-zero codes all become
    // 2, the code for a bad command line.
    exitCode = cli.exit(error);
    if (exitCode != 0) exitCode = 2;
    return std::nullopt;
  }
  return options;
}
