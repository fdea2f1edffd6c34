// ScriptRunner: runs a headless script, one command a line ('#' starts a comment). The whole
// script is checked before the first frame; a bad line stops the run with a message naming the
// line (exit code 2). Built-in commands: wait SECONDS, frames N, pointer down|move|up X Y (canvas
// coordinates of the 720 x 1280 reference), quit. Other layers' commands (screenshot, state,
// press, drag, ...) are registered by the app with RegisterCommand.
#pragma once

#include "runtime/Math.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class App;

struct ScriptLine {
  int Number = 0;
  std::string Text;
  std::vector<std::string> Words;  // Words[0] is the command
};

// What a command may do while it runs.
class ScriptContext {
 public:
  ScriptContext(App& app, double stepSeconds, std::function<Vector2(Vector2)> canvasToScreen);
  void RunFrames(int frames);
  // Runs each frame through `frame` instead of one fixed step (a window's real-time frame).
  void SetFrameRunner(std::function<void()> frame) { _frame = std::move(frame); }
  double StepSeconds() const { return _stepSeconds; }
  // Queues a pointer event at a canvas position (720 x 1280 reference, origin top-left).
  void Pointer(int phase, Vector2 canvasPosition);
  Vector2 CanvasToScreen(Vector2 canvasPosition) const { return _canvasToScreen(canvasPosition); }
  void Quit() { _quit = true; }
  bool IsQuit() const;

 private:
  App& _app;
  double _stepSeconds;
  std::function<Vector2(Vector2)> _canvasToScreen;
  std::function<void()> _frame;
  bool _quit = false;
};

class ScriptRunner {
 public:
  // Check answers "" when the words are well formed, else what is wrong. Run answers "" on
  // success, else the failure (which stops the script with exit code 1).
  struct Command {
    std::string Usage;
    std::function<std::string(const std::vector<std::string>& words)> Check;
    std::function<std::string(const std::vector<std::string>& words, ScriptContext& context)> Run;
  };

  ScriptRunner();
  void RegisterCommand(const std::string& name, Command command);

  // Splits and checks a script. Returns "" or the first error as "line N: ...".
  std::string Parse(const std::string& text, std::vector<ScriptLine>& lines) const;
  // Runs checked lines. Returns the exit code: 0 (done or quit), 1 (a command failed).
  int Run(const std::vector<ScriptLine>& lines, ScriptContext& context) const;
  // The usage lines of every command, for --help texts and the docs.
  std::vector<std::string> Usages() const;

 private:
  std::map<std::string, Command> _commands;
};

// Parses a number, answering false on anything that is not entirely a number.
bool ParseScriptNumber(const std::string& word, double& value);
bool ParseScriptInt(const std::string& word, int& value);
