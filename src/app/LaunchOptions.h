// LaunchOptions: everything the command line can set, parsed with CLI11. Parsing never exits the
// process; it answers an exit code for --help, --version and bad flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
  bool Headless = false;
  int Frames = -1;            // run this many frames, then exit (-1: until quit)
  double StepHz = 60;         // headless fixed step
  std::string ScriptFile;     // script (headless at a fixed step, or in a window in real time)
  std::string ScreenshotFile; // PNG written after the last frame
  std::string DataDir;        // save files and preferences (default: the platform's folder)
  std::string ContentDir;     // the content pack (default: beside the program, then installed)
  std::string FrameStatsFile; // JSON of frame times, written at exit (window only)
  std::string Now;            // "yyyy-MM-dd HH:mm:ss": the clock starts here
  std::optional<unsigned long long> Seed;
  std::string GameCode;       // a classic game code to start a new game with
  std::string ReplayFile;     // a finished classic or daily game (JSON) to replay and print the score of
  std::string Locale;
  int Width = 720;
  int Height = 1280;
  bool Fullscreen = false;
  bool NoSound = false;       // no sound device: the game plays silently
  std::string Sample;         // "" = the game; "runtime", "board", "popups", ...
  std::string LevelFile;      // a daily level to start the board playground from
  bool Daily = false;         // open the daily challenge (calendar, or the day below at once)
  std::string DailyDay;       // "yyyy-MM-dd" to start that day; empty for the calendar
  std::string SettingsFile;   // deployment settings (addresses, ids)
  std::vector<std::string> SettingOverrides;  // --set key=value, applied over the file

  // Parses argv. Returns nullopt with `exitCode` set when the program should stop at once
  // (help or version printed: 0; bad command line: 2, with the message on stderr).
  static std::optional<LaunchOptions> Parse(int argc, char** argv, int& exitCode);
};
