// SdlUrlOpener: the UrlOpener backend of windowed runs — the system browser through SDL_OpenURL,
// which hands the address to the desktop's opener directly (no shell in between).
#pragma once

class SdlUrlOpener {
 public:
  static void Install();
};
