// GameApp: the program. It reads the command line, prepares the runtime (data folder, clock,
// random source, locale, content), registers the scenes, and runs the frame loop in a window or
// headless (fixed step, optional script, optional screenshot). Everything of main() but main().
#pragma once

#include "app/LaunchOptions.h"
#include "app/ScriptRunner.h"

#include <memory>
#include <string>
#include <vector>

class App;

class GameApp {
 public:
  // Returns the process exit code: 0 on success, 1 on a start-up failure (no display, no usable
  // content) or a failed script command, 2 on a bad script or command line, 128 + the signal
  // when Ctrl-C or SIGTERM ended the run (orderly: components told, saves flushed).
  static int Main(int argc, char** argv);
  // --replay FILE: plays the finished game's log (classic, or daily when the record's Mode says
  // so), prints "score S lines L placements P" (a daily game adds "day D won|failed targets
  // a/b,...") and answers 0, or prints why the file or its log is refused and answers 1.
  static int ReplayFinishedGame(const std::string& file);

  explicit GameApp(LaunchOptions options);
  ~GameApp();
  // Runs the game until it quits (or the frames/script run out when headless).
  int Run();

  // Where the game looks for its content pack when --content-dir names none, in order: "content"
  // beside the program, the install prefix's share/tessera/content, the configured data folder,
  // and the source tree's content/ when the program still sits in its build tree.
  static std::vector<std::string> ContentFolderCandidates(const char* argv0);
  // The first of `candidates` that holds the block definitions, or "".
  static std::string FindContentFolder(const std::vector<std::string>& candidates);
  // Why `folder` cannot serve as the content folder (missing, not a folder, unreadable, without
  // the definition files or the string tables), or "".
  static std::string ContentProblem(const std::string& folder);
  // The scene the loading scene hands over to once the content is in.
  std::string FirstScreenName() const;

 private:
  // A --game-code is checked once the content (its version, the string tables) is loaded.
  bool PrepareGameCode();
  bool PrepareSettings();
  bool PrepareStorage();
  void PrepareClockAndRandom();
  bool PrepareContent();  // the objects that live through every scene (GameServices)
  // Waits (bounded) for the saves still on their way to disk before the process ends.
  void FlushSaves();
  std::string ReadScript(std::vector<ScriptLine>& lines);
  bool RegisterScenes();
  std::string StartSceneName() const;
  void RegisterScriptCommands();
  int RunHeadless();
  int RunWindowed();
  bool WriteScreenshot(const std::string& path);

  LaunchOptions _options;
  std::unique_ptr<App> _app;
  // Start-up saves wait for the end of the first frame (see Run).
  bool _startSavesHeld = false;
  ScriptRunner _script;
};
