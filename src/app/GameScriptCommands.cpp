#include "app/GameScriptCommands.h"

#include "classic/ClassicAutoplay.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicTutorialManager.h"
#include "engine/BoardDriver.h"
#include "engine/BoardLayout.h"
#include "runtime/AtomicFile.h"
#include "runtime/Canvas.h"
#include "runtime/SaveFile.h"
#include "runtime/SceneManager.h"
#include "runtime/StateDump.h"
#include "services/LocalAdNetwork.h"
#include "ui/UiScriptCommands.h"
#include "ui/sounds/GameSetting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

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

// Frames after each placement, so clears and refills play out as they would for a player.
constexpr int SettleFrames = 10;
// The playground starts again on a tap a second after its game is over.
constexpr int GameOverFrames = 70;

// Plays the board for about `seconds` of frames: each time the first panel piece that fits
// anywhere is dragged to the first place it fits; when nothing fits, a tap starts a new game. On
// the classic screen the tutorial is played step by step, the revive offer is declined and the
// game-over popup starts the next game. With `untilPopup` it stops early when a popup is open.
std::string Autoplay(double seconds, bool untilPopup, ScriptContext& context) {
  const long long total = static_cast<long long>(std::ceil(seconds / context.StepSeconds()));
  long long played = 0;
  auto run = [&](int frames) {
    context.RunFrames(frames);
    played += frames;
  };
  const Vector2 middle{Canvas::ReferenceWidth / 2, Canvas::ReferenceHeight / 2};
  while (played < total && !context.IsQuit()) {
    // A popup (the revive offer, the game over) is then the script's to answer.
    if (untilPopup && !UiScriptCommands::DescribePopups().empty()) return "";
    // A full-screen ad between games is closed as a player would.
    if (auto* network = dynamic_cast<LocalAdNetwork*>(AdNetwork::Current()); network && network->IsShowingFullScreen()) {
      network->CloseShowingAd();
      run(2);
      continue;
    }
    // The classic screen's tutorial and popups first.
    std::string problem;
    const ClassicAutoplay::Outcome classic = ClassicAutoplay::Act(run, problem);
    if (classic == ClassicAutoplay::Outcome::Failed) return problem;
    if (classic == ClassicAutoplay::Outcome::Acted) continue;
    if (classic == ClassicAutoplay::Outcome::Waiting) {
      run(SettleFrames);
      continue;
    }
    if (std::optional<BoardDriver::DragCommand> move = BoardDriver::FindPlacement()) {
      if (std::string problem = BoardDriver::Perform(*move, run); !problem.empty()) return problem;
      run(SettleFrames);
    } else {
      run(GameOverFrames);
      context.Pointer(static_cast<int>(PointerPhase::Down), middle);
      run(1);
      context.Pointer(static_cast<int>(PointerPhase::Up), middle);
      run(SettleFrames);
    }
  }
  return "";
}

// Whether `what` ("screen" or "popup") named `name` is showing: the current screen, or an open popup.
bool IsShowing(const std::string& what, const std::string& name) {
  if (what == "screen") return UiScriptCommands::DescribeScreens().value("current", "") == name;
  for (const nlohmann::json& popup : UiScriptCommands::DescribePopups()) {
    if (popup.value("name", "") == name) return true;
  }
  return false;
}

// Runs frames until the screen or popup shows, for at most `seconds` of game time. Each frame
// also lets a little real time pass, so work on other threads (the service check, a fetch) can
// finish while the game waits for it, as it would on a device.
std::string Await(const std::string& what, const std::string& name, double seconds, ScriptContext& context) {
  const long long limit = static_cast<long long>(std::ceil(seconds / context.StepSeconds()));
  for (long long frame = 0; !IsShowing(what, name); ++frame) {
    if (frame >= limit || context.IsQuit()) return "the " + what + " " + name + " did not show within " + std::to_string(seconds) + " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    context.RunFrames(1);
  }
  return "";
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
  script.RegisterCommand(
      "autoplay", {"autoplay SECONDS [until-popup]",
                   [](const std::vector<std::string>& words) -> std::string {
                     double seconds = 0;
                     const bool sized = words.size() == 2 || (words.size() == 3 && words[2] == "until-popup");
                     if (!sized || !ParseScriptNumber(words[1], seconds) || seconds < 0 || seconds > 86400)
                       return "expected 'autoplay SECONDS [until-popup]' with 0 to 86400 seconds";
                     return "";
                   },
                   [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                     double seconds = 0;
                     ParseScriptNumber(words[1], seconds);
                     return Autoplay(seconds, words.size() == 3, context);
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
  // A player's setting straight from a script, without opening the settings popup.
  script.RegisterCommand(
      "setting", {"setting fair-deals|patterns|left-handed|reduced-motion|larger-text on|off | setting drag none|normal|high",
                  [](const std::vector<std::string>& words) -> std::string {
                    const bool onOff = words.size() == 3 && (words[1] == "fair-deals" || words[1] == "patterns" ||
                                                             words[1] == "left-handed" || words[1] == "reduced-motion" ||
                                                             words[1] == "larger-text") &&
                                       (words[2] == "on" || words[2] == "off");
                    const bool drag = words.size() == 3 && words[1] == "drag" &&
                                      (words[2] == "none" || words[2] == "normal" || words[2] == "high");
                    return onOff || drag ? ""
                                         : "expected 'setting fair-deals|patterns|left-handed|reduced-motion|larger-text on|off' or "
                                           "'setting drag none|normal|high'";
                  },
                  [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                    const bool on = words[2] == "on";
                    bool saved = true;
                    if (words[1] == "fair-deals") return GameSetting::SetFairDeals(on) ? "" : "the setting could not be saved";
                    if (words[1] == "patterns") saved = GameSetting::SetPatternMarks(on);
                    if (words[1] == "left-handed") saved = GameSetting::SetLeftHanded(on);
                    if (words[1] == "reduced-motion") saved = GameSetting::SetReducedMotion(on);
                    if (words[1] == "larger-text") saved = GameSetting::SetLargerText(on);
                    if (words[1] == "drag") {
                      saved = GameSetting::SetLiftOffset(words[2] == "none"   ? DragOffset::None
                                                         : words[2] == "high" ? DragOffset::High
                                                                              : DragOffset::Normal);
                    }
                    if (!saved) return "the setting could not be saved";
                    // The board on screen follows at once, as it does from the settings popup.
                    BoardLayout::ApplySettings(SceneManager::ActiveRoot());
                    context.RunFrames(1);
                    return "";
                  }});
  script.RegisterCommand(
      "play-code", {"play-code CODE",
                    [](const std::vector<std::string>& words) -> std::string {
                      return words.size() >= 2 ? "" : "expected 'play-code CODE'";
                    },
                    [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                      ClassicGameManager* manager = ClassicGameManager::Instance();
                      if (manager == nullptr) return "no classic game in this scene";
                      // The tutorial deals its own pieces; a code is played once it is over.
                      if (ClassicTutorialManager* tutorial = ClassicTutorialManager::Instance(); tutorial && tutorial->IsRunning()) {
                        return "the tutorial is running: finish it first, or start with --game-code CODE";
                      }
                      // A code may be typed in groups with spaces.
                      std::string code;
                      for (size_t i = 1; i < words.size(); ++i) code += words[i];
                      std::string refused = manager->StartCodeGame(code);
                      if (!refused.empty()) return "the game code was refused: " + refused;
                      context.RunFrames(2);
                      return "";
                    }});
  script.RegisterCommand(
      "blocks", {"blocks colourful | blocks classic",
                 [](const std::vector<std::string>& words) -> std::string {
                   return words.size() == 2 && (words[1] == "colourful" || words[1] == "classic")
                              ? ""
                              : "expected 'blocks colourful' or 'blocks classic'";
                 },
                 [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                   if (!ClassicGameManager::SetColourfulBlocks(words[1] == "colourful")) {
                     return "the block look could not be saved";
                   }
                   context.RunFrames(1);
                   return "";
                 }});
  script.RegisterCommand(
      "await", {"await screen|popup NAME [SECONDS]",
                [](const std::vector<std::string>& words) -> std::string {
                  double seconds = 10;
                  const bool kindOk = words.size() >= 3 && (words[1] == "screen" || words[1] == "popup");
                  if (!kindOk || words.size() > 4 ||
                      (words.size() == 4 && (!ParseScriptNumber(words[3], seconds) || seconds <= 0 || seconds > 3600)))
                    return "expected 'await screen|popup NAME [SECONDS]' with 0 to 3600 seconds";
                  return "";
                },
                [](const std::vector<std::string>& words, ScriptContext& context) -> std::string {
                  double seconds = 10;
                  if (words.size() == 4) ParseScriptNumber(words[3], seconds);
                  return Await(words[1], words[2], seconds, context);
                }});
  script.RegisterCommand("state", {"state FILE", oneFile("state FILE"),
                                    [](const std::vector<std::string>& words, ScriptContext&) -> std::string {
                                      return WriteWholeFile(words[1], StateDump::Collect().dump(2) + "\n");
                                    }});
}
