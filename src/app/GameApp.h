// GameApp: the program. It reads the command line, prepares the runtime (data folder, clock,
// random source, locale, content), registers the scenes, and runs the frame loop in a window or
// headless (fixed step, optional script, optional screenshot). Everything of main() but main().
#pragma once

#include "app/LaunchOptions.h"
#include "app/ScriptRunner.h"

#include <memory>
#include <string>

class App;

class GameApp {
 public:
  // Returns the process exit code: 0 on success, 1 on a start-up failure or a failed script
  // command, 2 on a bad script or command line.
  static int Main(int argc, char** argv);

  explicit GameApp(LaunchOptions options);
  ~GameApp();
  // Runs the game until it quits (or the frames/script run out when headless).
  int Run();

  // The game's content pack: `flag` (--content-dir) when given, else "content" beside the
  // program, else the installed data folder; "" when none holds the block definitions.
  static std::string FindContentFolder(const char* argv0, const std::string& flag = "");

 private:
  bool PrepareSettings();
  bool PrepareStorage();
  void PrepareClockAndRandom();
  void PrepareContent();  // the objects that live through every scene (GameServices)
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
