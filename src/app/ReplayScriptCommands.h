// ReplayScriptCommands: the replay viewer's command of the headless script language —
// `replay watch [INDEX]` opens the kept finished game INDEX (0, the default, is the newest; a game
// that cannot be watched fails with the player's message), `replay speed 1|2|4`, `replay pause`,
// `replay resume`, `replay step` (one move while paused), `replay close`. Every command but
// watch needs the viewer open. Needs the play scene's game screen (ClassicReplayViewer).
#pragma once

#include "app/ScriptRunner.h"

class ReplayScriptCommands {
 public:
  static void Register(ScriptRunner& script);
};
