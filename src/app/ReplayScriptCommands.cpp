#include "app/ReplayScriptCommands.h"

#include "classic/ClassicReplayViewer.h"
#include "daily/DailyReplayViewer.h"

#include <cmath>

namespace {
constexpr const char* Usage =
    "expected 'replay watch [daily] [INDEX]', 'replay speed 1|2|4', 'replay pause', 'replay resume', 'replay step' or "
    "'replay close'";

std::string CheckWords(const std::vector<std::string>& words) {
  if (words.size() < 2) return Usage;
  const std::string& verb = words[1];
  if (verb == "watch") {
    // "daily" picks the kept daily games; without it the classic ones.
    const size_t at = words.size() > 2 && words[2] == "daily" ? 3 : 2;
    double index = 0;
    if (words.size() > at + 1 || (words.size() == at + 1 && (!ParseScriptNumber(words[at], index) || index < 0 ||
                                                             index >= 1000 || index != std::floor(index)))) {
      return "expected 'replay watch [daily] [INDEX]' with a whole INDEX from 0 (the newest game)";
    }
    return "";
  }
  if (verb == "speed") {
    return words.size() == 3 && (words[2] == "1" || words[2] == "2" || words[2] == "4") ? ""
                                                                                         : "expected 'replay speed 1|2|4'";
  }
  if (verb == "pause" || verb == "resume" || verb == "step" || verb == "close") return words.size() == 2 ? "" : Usage;
  return Usage;
}
}  // namespace

namespace {
// The viewer a command drives: whichever mode's viewer this scene has (a scene has one of them).
template <typename Viewer>
std::string Drive(Viewer* viewer, const std::vector<std::string>& words, ScriptContext& context) {
  const std::string& verb = words[1];
  if (verb == "watch") {
    const size_t at = words.size() > 2 && words[2] == "daily" ? 3 : 2;
    double index = 0;
    if (words.size() == at + 1) ParseScriptNumber(words[at], index);
    std::string refused = viewer->Watch(static_cast<size_t>(index));
    if (!refused.empty()) return "the game cannot be watched: " + refused;
    context.RunFrames(1);
    return "";
  }
  if (!viewer->IsOpen()) return "the replay viewer is not open (use 'replay watch' first)";
  if (verb == "speed") viewer->SetSpeed(std::stoi(words[2]));
  if (verb == "pause") viewer->Pause();
  if (verb == "resume") viewer->Resume();
  if (verb == "step") {
    if (!viewer->IsPaused()) return "'replay step' plays one move while paused (use 'replay pause' first)";
    if (viewer->IsMoving()) return "a move is still in flight: wait before stepping";
    if (viewer->IsAtEnd()) return "the replay is at its end";
    viewer->StepOnce();
  }
  if (verb == "close") viewer->Close();
  context.RunFrames(1);
  return "";
}
}  // namespace

void ReplayScriptCommands::Register(ScriptRunner& script) {
  script.RegisterCommand(
      "replay",
      {"replay watch [daily] [INDEX] | replay speed 1|2|4 | replay pause | replay resume | replay step | replay close",
       CheckWords, [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
         const bool daily = words[1] == "watch" && words.size() > 2 && words[2] == "daily";
         if (words[1] == "watch") {
           if (daily) {
             DailyReplayViewer* viewer = DailyReplayViewer::Instance();
             return viewer != nullptr ? Drive(viewer, words, context)
                                      : "no daily replay viewer in this scene (open the daily challenge first)";
           }
           ClassicReplayViewer* viewer = ClassicReplayViewer::Instance();
           return viewer != nullptr ? Drive(viewer, words, context)
                                    : "no classic replay viewer in this scene (use 'replay watch daily' in the daily challenge)";
         }
         if (DailyReplayViewer* viewer = DailyReplayViewer::Instance(); viewer != nullptr && viewer->IsOpen()) {
           return Drive(viewer, words, context);
         }
         if (ClassicReplayViewer* viewer = ClassicReplayViewer::Instance()) return Drive(viewer, words, context);
         if (DailyReplayViewer* viewer = DailyReplayViewer::Instance()) return Drive(viewer, words, context);
         return "no replay viewer in this scene";
       }});
}
