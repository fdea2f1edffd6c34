// SynthClips: the game's built-in sounds, synthesised with ClipSynth so the game needs no sound
// files. Each name ("Button", "ButtonPopup", "block_place", "block_miss", "gameOver", "Revive",
// "combo_1".."combo_8", "coin", "star", "countdown_tick", "whoosh", ...) maps to a recipe; Get
// renders a clip the first time it is played (lazily, so start-up costs nothing) and shares it
// afterwards; RenderInBackground() renders them all on a worker thread at start, so no first
// play renders on the frame thread. All clips are 44.1 kHz mono 16-bit, start and end in silence
// and peak below full scale. Unknown names answer nullptr with a warning. Main thread only (the
// worker touches only the clips it was given).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioClip;
class ClipSynth;

class SynthClips {
 public:
  static constexpr int SampleRate = 44100;
  // Number of rising clearing sounds ("combo_1" .. "combo_8") for streak steps.
  static constexpr int StreakStepCount = 8;

  // Every name in the catalogue, in a fixed order.
  static const std::vector<std::string>& Names();
  static bool Has(std::string_view name);
  // The shared clip for a name, rendered on its first play; nullptr (logged) when unknown.
  static std::shared_ptr<AudioClip> Get(std::string_view name);
  // The clearing sounds, lowest first.
  static std::vector<std::shared_ptr<AudioClip>> StreakSteps();
  // Fills `synth` with the recipe of a name; false when unknown.
  static bool Describe(std::string_view name, ClipSynth& synth);
  // Renders the next clip not rendered yet; false once all are. A loading screen can call it once
  // a frame so no clip has to be rendered in the middle of play.
  static bool RenderNext();
  // Renders every clip not rendered yet on one worker thread, effects first and the music last.
  // A clip played before the worker reached it is rendered by the player (or waited for while
  // the worker is on it). Does nothing while a worker runs.
  static void RenderInBackground();
  // Stops the worker after the clip it is on and waits for it.
  static void StopBackgroundRender();
  // Forgets the shared clips (they are rendered again when next asked for); stops the worker.
  static void Clear();
};
