#include "runtime/platform/SdlSystem.h"

#include <SDL.h>

std::string SdlSystem::DefaultDataFolder() {
  char* path = SDL_GetPrefPath("Tessera", "Tessera");
  if (path == nullptr) return "";
  std::string folder(path);
  SDL_free(path);
  return folder;
}

std::string SdlSystem::SystemLanguageCode() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales == nullptr) return "en";
  std::string code = "en";
  if (locales[0].language != nullptr) {
    code = locales[0].language;
    if (locales[0].country != nullptr) code += std::string("-") + locales[0].country;
  }
  SDL_free(locales);
  return code;
}

bool SdlSystem::OpenUrl(const std::string& url) {
  // Only web pages: a settings value must not launch local files or other handlers.
  if (url.rfind("https://", 0) != 0) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}
