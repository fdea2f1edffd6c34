// SampleScene: the sample "tessera --sample runtime", a tour of the runtime's drawing and input.
//   Set-up: a camera kept in step with the canvas, the block palette and the block looks in world
//           space on a small strip of board, and a canvas of icons, text and controls.
//   Update: the fill bar and ring follow game time (so a screenshot after N frames is always the
//           same); the ease gallery's balls run on the tween library; the button counts taps.
//   Shows:  sprites and looks, the icons, a line of text in every language the game ships (en, de,
//           es, fr, it, pt, ru, vi), every ease family, fills, clip masks and a button that reacts.
// The screenshot smoke test checks the probe block's colour.
#pragma once

#include "runtime/Math.h"

#include <string>

class Node;

class SampleScene {
 public:
  static constexpr const char* SceneName = "Sample";

  // Fills an empty scene root. Generates the built-in pictures first when they are missing and
  // starts the tween library in the running App.
  static void Build(Node& root);
  // Registers Build as the scene SceneName.
  static void Register();

  // The world centre of the large red block the smoke test looks at, and its picture's name.
  static Vector3 ProbeBlockPosition() { return {-3.2f, 7.0f, 0}; }
  static std::string ProbeBlockPicture() { return "block_red"; }
  // Node names of the button and its counter text.
  static constexpr const char* ButtonName = "TapButton";
  static constexpr const char* CounterName = "TapCounter";
};
