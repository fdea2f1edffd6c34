// GameScriptCommands: the game's commands of the headless script language on top of the
// built-in ones: screenshot FILE, state FILE, press NAME, the three drags of the board and
// autoplay SECONDS (places pieces wherever they fit, for soak runs and measurements).
#pragma once

#include "app/ScriptRunner.h"

#include <functional>
#include <string>

class GameScriptCommands {
 public:
  // `screenshot` writes a PNG of the current frame and answers whether it worked.
  static void Register(ScriptRunner& script, std::function<bool(const std::string& path)> screenshot);
};
