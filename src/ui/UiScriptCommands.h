// UiScriptCommands: what the headless script runner and the state dump need of the UI. Press
// finds a UI button by node name or path (active scene first, then the persistent nodes) and
// presses it the way a finger would — a pointer down and up on its centre, queued for the next
// frame's input — or, when something else lies on top of that centre, clicks it directly. The
// state sections list the current screen with the back stack ("screen") and the open popups
// ("popups"). Main thread only; failures come back as text, nothing throws.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class Button;

class UiScriptCommands {
 public:
  enum class PressKind { None, Pointer, Direct };

  // Presses the button; answers "" or why it could not. `kind` (optional) tells how it pressed.
  // A pointer press takes effect in the next frame, so the caller runs at least one frame.
  static std::string Press(const std::string& nameOrPath, PressKind* kind = nullptr);
  // The button a name or path names, or nullptr; of several nodes with one name, the first whose
  // button takes a press now (else the first).
  static Button* FindButton(const std::string& nameOrPath);

  // {"current": id or "", "backStack": [...]} ({} without a screen service).
  static nlohmann::json DescribeScreens();
  // [{"id": n, "name": "SETTING"}, ...] in opening order ([] without a popup service).
  static nlohmann::json DescribePopups();
  // Adds both as the state-dump sections "screen" and "popups".
  static void RegisterStateSections();
};
