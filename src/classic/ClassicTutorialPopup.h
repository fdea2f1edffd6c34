// ClassicTutorialPopup (popup TUTORIAL): the tutorial's speech card above the board and its
// pointing hand. While shown it follows ClassicTutorialEvent: a step's start shows the step's
// localised hint and plays "HandMove" from the hand's start to its end; the step's end shows the
// feedback and removes the hand; a change of language re-reads the text shown; the end of the whole tutorial closes the popup as cancelled. The
// texts are looked up through ClassicTutorialManager's step list. No dim backdrop: the tutorial's
// own mask dims the screen where a step asks for it. Main thread only.
#pragma once

#include "ui/popups/Popup.h"

#include <string>

class Node;
class Text;
struct ClassicTutorialEvent;

class ClassicTutorialPopup : public Popup {
 public:
  Text* tutorialText = nullptr;

  static ClassicTutorialPopup* Create(Node* layer);
  // Sets the card in the band between the top of the screen and the board (canvas units from the
  // top to the board's frame), its tail touching the frame; a short band gets a shorter card.
  void PlaceAboveBoard(float boardTopFromTop);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTutorialEvent(const ClassicTutorialEvent& event);
  void ShowText(const std::string& key);

  std::string _shownKey;  // shown again in the new language when the locale changes
};
