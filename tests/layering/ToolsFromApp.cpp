// Must not compile: the content tools are never part of the game, so the game cannot see them.
#include "tools/levels/LevelCheckBot.h"
