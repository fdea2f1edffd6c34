#include "app/GameScriptCommands.h"

#include "engine/BoardDriver.h"
#include "runtime/StateDump.h"
#include "services/LocalAdNetwork.h"
#include "ui/UiScriptCommands.h"

#include "runtime/AtomicFile.h"
#include "runtime/SaveFile.h"

#include <algorithm>
#include <filesystem>

namespace {
// A dump goes through the atomic write, so a full disk or a device like /dev/full is a failure
// and a half-written dump is never left; it may not land on one of the game's own files.
std::string WriteWholeFile(const std::string& path, const std::string& text) {
  std::error_code ignored;
  std::filesystem::path target = std::filesystem::absolute(path, ignored).lexically_normal();
  std::filesystem::path data = std::filesystem::weakly_canonical(SaveFile::BaseFolder(), ignored);
  std::filesystem::path folder = std::filesystem::weakly_canonical(target.parent_path(), ignored);
  auto [dataEnd, folderAt] = std::mismatch(data.begin(), data.end(), folder.begin(), folder.end());
  if (!data.empty() && dataEnd == data.end()) return "will not write " + path + ": it is inside the data folder";
  if (!target.parent_path().empty()) std::filesystem::create_directories(target.parent_path(), ignored);
  StorageResult written = AtomicFile::Write(target, text, false);
  return written.IsOk() ? "" : "cannot write " + path + ": " + written.Message;
}

}  // namespace

void GameScriptCommands::Register(ScriptRunner& script, std::function<bool(const std::string& path)> screenshot) {
  auto oneFile = [](const char* usage) {
    return [usage](const std::vector<std::string>& words) -> std::string {
      return words.size() == 2 ? "" : std::string("expected '") + usage + "'";
    };
  };
  script.RegisterCommand("screenshot", {"screenshot FILE", oneFile("screenshot FILE"),
                                         [screenshot](const std::vector<std::string>& words, ScriptContext&) -> std::string {
                                           return screenshot(words[1]) ? "" : "the screenshot failed";
                                         }});
  script.RegisterCommand(
      "drag", {"drag panel:I tile:X,Y | drag panel:I stack | drag stack tile:X,Y",
               [](const std::vector<std::string>& words) -> std::string {
                 BoardDriver::DragCommand command;
                 return BoardDriver::Parse({words.begin() + 1, words.end()}, command);
               },
               [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                 BoardDriver::DragCommand command;
                 BoardDriver::Parse({words.begin() + 1, words.end()}, command);
                 return BoardDriver::Perform(command, [&context](int frames) { context.RunFrames(frames); });
               }});
  script.RegisterCommand("press", {"press NAME", oneFile("press NAME"),
                                    [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                                      std::string problem = UiScriptCommands::Press(words[1]);
                                      // The press reaches the button in the next frame.
                                      if (problem.empty()) context.RunFrames(1);
                                      return problem;
                                    }});
  script.RegisterCommand(
      "ad", {"ad close | ad watch",
             [](const std::vector<std::string>& words) -> std::string {
               return words.size() == 2 && (words[1] == "close" || words[1] == "watch")
                          ? ""
                          : "expected 'ad close' or 'ad watch'";
             },
             [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
               auto* network = dynamic_cast<LocalAdNetwork*>(AdNetwork::Current());
               if (network == nullptr || !network->IsShowingFullScreen()) return "no ad is showing";
               if (words[1] == "close") {
                 network->CloseShowingAd();
               } else {
                 network->WatchShowingAdToEnd();
               }
               // The game hears of the ad's end on the next frame.
               context.RunFrames(2);
               return "";
             }});
  script.RegisterCommand("state", {"state FILE", oneFile("state FILE"),
                                    [](const std::vector<std::string>& words, ScriptContext&) -> std::string {
                                      return WriteWholeFile(words[1], StateDump::Collect().dump(2) + "\n");
                                    }});
}
