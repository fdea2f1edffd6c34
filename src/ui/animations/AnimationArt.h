// AnimationArt: the shared artwork and small building blocks of the celebration animations —
// generated pictures (sunburst rays, ribbon, ring, sparkle), UI nodes with pictures and outlined
// texts, sparkle bursts made of tweened images (UI particles), and the mapping of world points and
// other UI nodes into a parent's anchored positions. Built on UITheme and the runtime drawables;
// it never fails: a missing camera or canvas leaves positions at the parent's centre.
#pragma once

#include "runtime/Math.h"
#include "runtime/Sequence.h"

#include <string>
#include <vector>

class Image;
class Node;
class Text;

class AnimationArt {
 public:
  // Adds "anim_rays", "anim_ribbon", "anim_ring", "anim_sparkle", "anim_laurel" and "anim_iris" (and the generated set) once.
  static void EnsurePictures();

  // A centred UI node of `size` at `position` (anchored to the parent's centre).
  static Node* Group(Node* parent, const std::string& name, Vector2 size = {100, 100}, Vector2 position = {});
  static Image* Picture(Node* parent, const std::string& name, const std::string& picture, Vector2 size,
                        Vector2 position = {}, Color tint = Color::White());
  // A bold text with a dark outline and a drop shadow on one line, shrinking (best fit, down to
  // MinTitleScale of its size) so it stays inside `size`.
  static Text* Title(Node* parent, const std::string& name, const std::string& text, float fontSize, Color color,
                     Vector2 position = {}, Vector2 size = {600, 120});
  // A ribbon banner with a text on it (one line, or two when it would shrink too far).
  static Node* Ribbon(Node* parent, const std::string& name, const std::string& text, float width, Color color,
                      Vector2 position = {});

  // Puts a text on a ribbon made by Ribbon(); the type shrinks so long texts stay on the band.
  static void SetRibbonText(Node* ribbon, const std::string& text);
  // Sets a title's text at `preferred` size; it shrinks from there until it fits its rect.
  static void SetFittedText(Text* label, const std::string& text, float preferred);
  // How far a title may shrink to fit, as a share of its size.
  static constexpr float MinTitleScale = 0.5f;

  // `count` sparkles flying out from the node's centre to between `radiusMin` and `radiusMax`,
  // spinning and fading over `duration`; they live under a "Burst" child that removes itself.
  // `realTime` keeps them moving while game time is paused (popups). None with reduced motion.
  static void Burst(Node* parent, int count, float radiusMin, float radiusMax, float duration, Color tint,
                    float size = 28, const std::string& picture = "anim_sparkle", bool realTime = false);

  // The anchored position under `parent` (centre anchors) that shows the world point `world`.
  static Vector2 WorldToAnchored(Node* parent, Vector3 world);
  // The anchored position under `parent` (centre anchors) of another UI node's pivot.
  static Vector2 NodeToAnchored(Node* parent, const Node* other);
  static void SetScale(Node* node, float scale);
  // Turns the node by -360 degrees every `secondsPerTurn`, without end; with reduced motion it
  // stays still (a stale handle comes back).
  static Tween Spin(Node* node, float secondsPerTurn = 10);
  // A stretched image of one colour over the parent (dim backgrounds).
  static Image* Backdrop(Node* parent, const std::string& name, Color color);

  // A number in [min, max] from the effects' own generator, so looks never shift the game's
  // random sequence (piece generation).
  static float RandomRange(float min, float max);

  // The screen point of a UI node's pivot or, for a world node, its world position.
  static Vector2 ScreenPointOf(const Node* node);
};
