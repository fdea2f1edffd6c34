// GameSounds: the UI's own synthesised clips beside the runtime's catalogue (SynthClips) —
// popup open and close, the good-job chime, the no-space sting, the confirm tick, the new-record
// fanfare and the streak riser. Made with ClipSynth on first use and shared afterwards. Unknown
// names answer nullptr. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioClip;
class ClipSynth;

class GameSounds {
 public:
  static const std::vector<std::string>& Names();
  static bool Has(std::string_view name);
  // The shared clip, rendered on first use; nullptr when unknown.
  static std::shared_ptr<AudioClip> Get(std::string_view name);
  // Fills `synth` with the recipe; false when unknown.
  static bool Describe(std::string_view name, ClipSynth& synth);
};
