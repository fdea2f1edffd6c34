#include "runtime/platform/SdlSystem.h"

#include "runtime/Log.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace {
// Earlier builds named both the maker and the game "Tessera", so their files sit one folder
// deeper ("Tessera/Tessera"). Moves each of them up into the folder used now, unless a file of
// that name is already there; the old folder goes when it is empty.
void MoveUpOlderFolder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path older = folder / "Tessera";
  if (!fs::is_directory(older, error)) return;
  int moved = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(older, error)) {
    const fs::path target = folder / entry.path().filename();
    std::error_code step;
    if (fs::exists(target, step) || step) continue;
    fs::rename(entry.path(), target, step);
    if (step) {
      Log::Warning("Data folder: could not move {} to {}: {}", entry.path().string(), target.string(), step.message());
    } else {
      ++moved;
    }
  }
  if (moved > 0) Log::Info("Data folder: moved {} older entries from {} to {}", moved, older.string(), folder.string());
  fs::remove(older, error);  // only when empty
}
}  // namespace

std::string SdlSystem::DefaultDataFolder() {
  // No maker folder: the files go straight into the game's own folder.
  char* path = SDL_GetPrefPath("", "Tessera");
  if (path == nullptr) return "";
  std::string folder(path);
  SDL_free(path);
  MoveUpOlderFolder(folder);
  return folder;
}

void SdlSystem::LeaveSignalsToTheGame() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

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
