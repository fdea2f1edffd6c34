// PopupGallery: the sample "tessera --sample popups".
//   Set-up: a home-like screen under a popup layer, the common popups (confirmation, text box,
//           timed text, good job), the classic revive offer and game over, and the content
//           download and application-update popups (fetching from the installed pack) wired to a
//           PopupManager, a SoundManager on the game's sound table and the celebration catalogue
//           (TweenAnimationManager).
//   Update: a tour that opens each popup in turn, lets it stand, closes it through its own button
//           (so the click, block time and sound run for real), then plays each celebration until
//           it ends (or a few seconds), and starts over.
//   Shows:  every common popup and celebration in the game's look, on any screen shape.
#pragma once

#include "runtime/Component.h"

#include <string>
#include <vector>

class Node;
class Popup;

class PopupGallery : public Component {
 public:
  static constexpr const char* SceneName = "PopupGallery";

  // Fills an empty scene root (generates pictures, starts the tweens in the running App);
  // `contentFolder` is the content pack the download popup fetches from.
  static void Build(Node& root, const std::string& contentFolder = "");
  static void Register(const std::string& contentFolder = "");

  // The popups in the order shown, and the seconds each stands before it closes.
  std::vector<Popup*> popups;
  float standSeconds = 2.0f;
  float resultStandSeconds = 5.0f;
  float gapSeconds = 0.6f;
  bool autoPlay = true;

  // Opens popup `index` now as the gallery would (with its sample in-data).
  void Open(size_t index);
  size_t StepCount() const { return popups.size(); }
  // The catalogue ids in the order played (empty without an animation manager).
  std::vector<std::string> AnimationIds() const;
  // Plays animation `index` now on the overlay canvas; false when there is none to play.
  bool PlayAnimation(size_t index);
  float animationSeconds = 4.0f;

  void Start() override;

 private:
  Routine Tour();
};
