// Must not compile: the two modes do not include each other.
#include "classic/ClassicDataManager.h"
