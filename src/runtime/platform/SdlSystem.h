// SdlSystem: what the game asks of the device through SDL that is not drawing, input or sound —
// the per-user data folder and the system language. Works without a window (headless).
#pragma once

#include <string>

class SdlSystem {
 public:
  // The platform's per-user folder for the game's files (XDG on Linux: ~/.local/share/Tessera),
  // created when missing; files of older builds in "Tessera/Tessera" are moved up into it.
  // Answers "" when SDL cannot tell (the caller then asks for --data-dir).
  static std::string DefaultDataFolder();
  // Keeps SDL from installing its own SIGINT/SIGTERM handlers (the game has its own, for both
  // the window and headless runs). Call before SDL starts.
  static void LeaveSignalsToTheGame();
  // The first preferred language of the system as a code such as "en", "pt-BR" or "vi-VN";
  // "en" when the system says nothing.
  static std::string SystemLanguageCode();
  // Opens an https:// address in the system's browser; false when it could not (or another scheme).
  static bool OpenUrl(const std::string& url);
};
