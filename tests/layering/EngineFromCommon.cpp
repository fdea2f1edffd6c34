// Must not compile: common/ sits below engine/, so it cannot see engine headers.
#include "engine/GameConstants.h"
