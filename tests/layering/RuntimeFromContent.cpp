// Must not compile: the runtime knows nothing of the game.
#include "content/BlockSO.h"
