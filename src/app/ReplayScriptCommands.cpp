/*
 * Adds the `replay` command as a check and a run half. CheckWords judges the form of the words
 * while the script is parsed, so the run half can index and convert them without testing again.
 * The run half then asks what only a running scene can tell: whether a viewer exists, is open and
 * can step. Each successful command asks for one frame, so the next script line meets the viewer
 * after its change.
 */
#include "app/ReplayScriptCommands.h"

#include "classic/ClassicReplayViewer.h"

#include <cmath>

namespace {
constexpr const char* Usage =
    "expected 'replay watch [INDEX]', 'replay speed 1|2|4', 'replay pause', 'replay resume', 'replay step' or "
    "'replay close'";

std::string CheckWords(const std::vector<std::string>& words) {
  if (words.size() < 2) return Usage;
  const std::string& verb = words[1];
  if (verb == "watch") {
    double index = 0;
    // The index is read as a double, so floor has to turn away fractions: "2" passes, while "2.5",
    // "-1" and "1000" fail. The bounds also keep the later cast to size_t in range.
    if (words.size() > 3 || (words.size() == 3 && (!ParseScriptNumber(words[2], index) || index < 0 ||
                                                   index >= 1000 || index != std::floor(index)))) {
      return "expected 'replay watch [INDEX]' with a whole INDEX from 0 (the newest game)";
    }
    return "";
  }
  if (verb == "speed") {
    // The words are compared as text, so "2.0" is refused and std::stoi in the run half meets only
    // 1, 2 or 4.
    return words.size() == 3 && (words[2] == "1" || words[2] == "2" || words[2] == "4") ? ""
                                                                                         : "expected 'replay speed 1|2|4'";
  }
  if (verb == "pause" || verb == "resume" || verb == "step" || verb == "close") return words.size() == 2 ? "" : Usage;
  return Usage;
}
}  // namespace

void ReplayScriptCommands::Register(ScriptRunner& script) {
  script.RegisterCommand(
      "replay", {"replay watch [INDEX] | replay speed 1|2|4 | replay pause | replay resume | replay step | replay close",
                 CheckWords,
                 [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                   ClassicReplayViewer* viewer = ClassicReplayViewer::Instance();
                   if (viewer == nullptr) return "no replay viewer in this scene";
                   const std::string& verb = words[1];
                   if (verb == "watch") {
                     double index = 0;
                     if (words.size() == 3) ParseScriptNumber(words[2], index);
                     // An empty answer means the game opened; other text is the reason and fails
                     // the script line.
                     std::string refused = viewer->Watch(static_cast<size_t>(index));
                     if (!refused.empty()) return "the game cannot be watched: " + refused;
                     context.RunFrames(1);
                     return "";
                   }
                   // This test comes after watch, the one verb that may start with the viewer
                   // closed.
                   if (!viewer->IsOpen()) return "the replay viewer is not open (use 'replay watch' first)";
                   if (verb == "speed") viewer->SetSpeed(std::stoi(words[2]));
                   if (verb == "pause") viewer->Pause();
                   if (verb == "resume") viewer->Resume();
                   if (verb == "step") {
                     // The three refusals return before StepOnce and before the frame, so a
                     // refused step leaves the replay where it was.
                     if (!viewer->IsPaused()) return "'replay step' plays one move while paused (use 'replay pause' first)";
                     if (viewer->IsMoving()) return "a move is still in flight: wait before stepping";
                     if (viewer->IsAtEnd()) return "the replay is at its end";
                     viewer->StepOnce();
                   }
                   if (verb == "close") viewer->Close();
                   context.RunFrames(1);
                   return "";
                 }});
}
