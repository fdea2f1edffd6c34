/*
 * Routes UrlOpener's addresses to SDL, which answers with text only on failure.
 */
#include "runtime/platform/SdlUrlOpener.h"

#include "runtime/UrlOpener.h"

#include <SDL.h>

#include <string>

void SdlUrlOpener::Install() {
  UrlOpener::SetBackend([](const std::string& url) -> std::string {
    if (SDL_OpenURL(url.c_str()) == 0) return "";
    const char* error = SDL_GetError();
    // An empty SDL error would read as success, hence the fixed text.
    return error != nullptr && *error != '\0' ? std::string(error) : std::string("the system browser did not start");
  });
}
