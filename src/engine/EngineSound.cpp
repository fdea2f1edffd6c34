/*
 * Plays a named clip once. Empty names and silenced calls are dropped first; the rest are logged
 * and go to _player when one is set, otherwise to a shared audio source.
 */
#include "engine/EngineSound.h"

#include "runtime/App.h"
#include "runtime/AudioSource.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "runtime/SynthClips.h"

namespace {
// One sound source for the engine's one-shots, kept across scenes.
AudioSource* EngineSource() {
  static NodeRef node;
  if (Node* alive = node.Get()) return alive->GetComponent<AudioSource>();
  Node* created = SceneManager::PersistentRoot().CreateChild("EngineSound");
  node = NodeRef(created);
  return created->AddComponent<AudioSource>();
}
}  // namespace

void EngineSound::PlayOneShot(const std::string& clip, float volume) {
  if (clip.empty() || _silenced > 0) return;
  // Drops the oldest entry so the log stays at 256, counting requests whose clip turns out not to
  // exist.
  if (_log.size() >= 256) _log.erase(_log.begin());
  _log.push_back({clip, volume});
  if (_player) {
    _player(clip, volume);
    return;
  }
  if (!App::Exists() || !SynthClips::Has(clip)) return;
  if (AudioSource* source = EngineSource()) source->PlayOneShot(SynthClips::Get(clip), volume);
}
