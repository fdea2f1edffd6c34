#include "engine/EngineSound.h"

void EngineSound::PlayOneShot(const std::string& clip, float volume) {
  if (clip.empty()) return;
  if (_log.size() >= 256) _log.erase(_log.begin());
  _log.push_back({clip, volume});
  if (_player) _player(clip, volume);
}
