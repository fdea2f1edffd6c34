// CanvasGroup: alpha and input for a whole UI subtree (a screen or a popup). Its Alpha
// multiplies the alpha of every graphic below it (nested groups multiply); Interactable false
// makes every button below ignore the pointer; BlocksRaycasts false lets pointer hits pass
// through the subtree to whatever lies under it. A disabled group has no effect.
#pragma once

#include "runtime/Component.h"

class CanvasGroup : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

  // Whether no enabled group on the node or above it switches interaction off.
  static bool IsInteractableAt(const Node& node);
  // The product of the enabled groups' alpha on the node and above it.
  static float AlphaAt(const Node& node);

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
};
