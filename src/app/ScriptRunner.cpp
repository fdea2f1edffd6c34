/*
 * Turns script text into checked lines and plays them against the app. A command must be
 * registered before Parse, which rejects unknown words and calls each command's Check; Run later
 * calls the matching Run functions in line order. Those act through ScriptContext, which steps
 * frames, queues pointer events and holds the quit flag. A quit from the script or the app ends
 * the frame loop and the line loop without counting as a failure.
 */
#include "app/ScriptRunner.h"

#include "runtime/App.h"
#include "runtime/Input.h"
#include "runtime/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

// The whole word must be consumed: "1.5x" stops at the x and fails, though value may already hold
// 1.5. "inf" and "nan" do parse, so isfinite has to refuse them.
bool ParseScriptNumber(const std::string& word, double& value) {
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  auto [ptr, error] = std::from_chars(begin, end, value);
  return error == std::errc() && ptr == end && std::isfinite(value);
}

// "3.0" fails because parsing stops at the point, and a number too big for an int fails with a
// range error.
bool ParseScriptInt(const std::string& word, int& value) {
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  auto [ptr, error] = std::from_chars(begin, end, value);
  return error == std::errc() && ptr == end;
}

ScriptContext::ScriptContext(App& app, double stepSeconds, std::function<Vector2(Vector2)> canvasToScreen)
    : _app(app), _stepSeconds(stepSeconds), _canvasToScreen(std::move(canvasToScreen)) {}

void ScriptContext::RunFrames(int frames) {
  // Quit is tested before each frame, so a long wait ends early; a count of 0 or less runs
  // nothing.
  for (int i = 0; i < frames && !IsQuit(); ++i) {
    if (_frame) {
      _frame();
    } else {
      _app.Iterate(_stepSeconds);
    }
  }
}

// The phase must be a PointerPhase value cast to int, as it is cast straight back here.
void ScriptContext::Pointer(int phase, Vector2 canvasPosition) {
  Input::InjectPointer(static_cast<PointerPhase>(phase), _canvasToScreen(canvasPosition));
}

bool ScriptContext::IsQuit() const { return _quit || _app.IsQuitRequested(); }

ScriptRunner::ScriptRunner() {
  RegisterCommand("wait", {"wait SECONDS", [](const std::vector<std::string>& words) -> std::string {
                             double seconds = 0;
                             // The size test comes first so that words[1] exists, and parsing
                             // comes before the sign test that reads its result.
                             if (words.size() != 2 || !ParseScriptNumber(words[1], seconds) || seconds < 0)
                               return "expected 'wait SECONDS' with a number of seconds >= 0";
                             return "";
                           },
                           [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                             // With a step of 1/60 s, 'wait 0.51' is 30.6 frames and runs 31.
                             // Taking off 1e-9 before rounding up keeps a tiny division error
                             // above 30 from adding a 31st frame to 'wait 0.5'.
                             double seconds = 0;
                             ParseScriptNumber(words[1], seconds);
                             // Whole frames of the fixed step; a partial frame counts as one. A wait
                             // longer than an int of frames runs as long as the longest 'frames N'
                             // instead of overflowing the conversion.
                             double frames = std::ceil(seconds / context.StepSeconds() - 1e-9);
                             constexpr double longest = std::numeric_limits<int>::max();
                             context.RunFrames(frames < longest ? static_cast<int>(frames)
                                                                : std::numeric_limits<int>::max());
                             return "";
                           }});
  RegisterCommand("frames", {"frames N", [](const std::vector<std::string>& words) -> std::string {
                               int frames = 0;
                               if (words.size() != 2 || !ParseScriptInt(words[1], frames) || frames < 0)
                                 return "expected 'frames N' with a whole number N >= 0";
                               return "";
                             },
                             [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                               int frames = 0;
                               ParseScriptInt(words[1], frames);
                               context.RunFrames(frames);
                               return "";
                             }});
  RegisterCommand("pointer", {"pointer down|move|up X Y", [](const std::vector<std::string>& words) -> std::string {
                                double x = 0, y = 0;
                                if (words.size() != 4 || (words[1] != "down" && words[1] != "move" && words[1] != "up") ||
                                    !ParseScriptNumber(words[2], x) || !ParseScriptNumber(words[3], y))
                                  return "expected 'pointer down|move|up X Y' with canvas coordinates";
                                return "";
                              },
                              [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                                double x = 0, y = 0;
                                ParseScriptNumber(words[2], x);
                                ParseScriptNumber(words[3], y);
                                // Check let through only three words, so whatever is neither down
                                // nor up is move.
                                PointerPhase phase = words[1] == "down" ? PointerPhase::Down
                                                     : words[1] == "up" ? PointerPhase::Up
                                                                        : PointerPhase::Move;
                                context.Pointer(static_cast<int>(phase), {static_cast<float>(x), static_cast<float>(y)});
                                // One frame so the event is seen before the next command.
                                context.RunFrames(1);
                                return "";
                              }});
  RegisterCommand("quit", {"quit", [](const std::vector<std::string>& words) -> std::string {
                             return words.size() == 1 ? "" : "'quit' takes no arguments";
                           },
                           [](const std::vector<std::string>&, ScriptContext& context) -> std::string {
                             // This only sets a flag; Run sees it before the next line and still
                             // answers 0.
                             context.Quit();
                             return "";
                           }});
}

// Registering a name again replaces the earlier command, built-in ones included.
void ScriptRunner::RegisterCommand(const std::string& name, Command command) { _commands[name] = std::move(command); }

std::string ScriptRunner::Parse(const std::string& text, std::vector<ScriptLine>& lines) const {
  // On an error the list keeps the lines accepted before the bad one, so callers must go by the
  // returned text.
  lines.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number matches the script as written.
    ++number;
    std::string line = raw;
    // The cut is made at the first '#', even inside a word; the raw line is kept for messages.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    ScriptLine parsed;
    parsed.Number = number;
    parsed.Text = raw;
    for (std::string word; words >> word;) parsed.Words.push_back(word);
    if (parsed.Words.empty()) continue;
    auto command = _commands.find(parsed.Words[0]);
    if (command == _commands.end()) {
      return fmt::format("line {}: unknown command '{}' in \"{}\"", number, parsed.Words[0], raw);
    }
    if (std::string problem = command->second.Check(parsed.Words); !problem.empty()) {
      return fmt::format("line {}: {} (got \"{}\")", number, problem, raw);
    }
    lines.push_back(std::move(parsed));
  }
  return "";
}

int ScriptRunner::Run(const std::vector<ScriptLine>& lines, ScriptContext& context) const {
  for (const ScriptLine& line : lines) {
    if (context.IsQuit()) break;
    // The lines must come from a Parse that knew the same commands: at() throws on an unregistered
    // name.
    const Command& command = _commands.at(line.Words[0]);
    // A failure stops the script here, but what earlier lines did stays done.
    if (std::string failure = command.Run(line.Words, context); !failure.empty()) {
      Log::Error("Script line {}: {} (\"{}\")", line.Number, failure, line.Text);
      return 1;
    }
  }
  return 0;
}

std::vector<std::string> ScriptRunner::Usages() const {
  std::vector<std::string> usages;
  // The map is sorted by name, so the usages come out alphabetically, not in order of
  // registration.
  for (const auto& [name, command] : _commands) usages.push_back(command.Usage);
  return usages;
}
