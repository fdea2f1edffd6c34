// Must not compile: the samples sit below app/ and cannot see its headers.
#include "app/LaunchOptions.h"
