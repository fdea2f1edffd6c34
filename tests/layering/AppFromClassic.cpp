// Must not compile: app/ is the top; a mode cannot reach into it.
#include "app/GameApp.h"
