// Must not compile: the samples sit above the game, so engine/ cannot see them.
#include "samples/BoardPlayground.h"
