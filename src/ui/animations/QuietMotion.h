// QuietMotion: what the player's reduced-motion setting means for the game's effects, in one
// place. With it on, nothing flashes, strobes, spins, bursts or flies: a celebration shows its
// still pose, fading in over FadeInSeconds, holding and fading out over FadeOutSeconds, and no
// graphic's opacity changes faster than MaxAlphaPerSecond (a full fade over a fifth of a second).
// The tests hold every effect to these figures. Read as each effect starts, so a change of the
// setting applies from the next one. Main thread only.
#pragma once

class Node;

class QuietMotion {
 public:
  // Whether the player asked for reduced motion.
  static bool IsOn();
  // With reduced motion, a UI effect that would appear at once fades in over FadeInSeconds (a
  // group alpha on the node); without, nothing changes.
  static void FadeInIfOn(Node* node);
  // Removes an effect node: with reduced motion it fades out over FadeOutSeconds first.
  static void Remove(Node* node);
  // Fades a UI node's group alpha to 0 over `seconds` (it stays; ClearFade shows it again).
  static void FadeOut(Node* node, float seconds);
  // Puts a node faded by FadeInIfOn or FadeOut back at full group alpha, its fade stopped.
  static void ClearFade(Node* node);

  static constexpr float FadeInSeconds = 0.25f;
  static constexpr float HoldSeconds = 0.6f;
  static constexpr float FadeOutSeconds = 0.3f;
  // The whole of a quiet celebration, fade in to fade out.
  static constexpr float CelebrationSeconds = FadeInSeconds + HoldSeconds + FadeOutSeconds;
  // The fastest a graphic may brighten or darken with reduced motion: 0 to 1 in a fifth of a second.
  static constexpr float MaxAlphaPerSecond = 5.0f;
  // The longest an effect may run with reduced motion (a quiet celebration and some slack).
  static constexpr float MaxSeconds = 1.5f;
};
