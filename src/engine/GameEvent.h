// The replay request of the settings popup is raised below the play engine, where the popup lives;
// modes keep reaching it through this name.
#pragma once

#include "ui/popups/GameEvent.h"
