/*
 * Answers each query by walking from the node up through its parents, caching nothing, so a
 * changed group counts from the next call.
 */
#include "runtime/CanvasGroup.h"

#include "runtime/Node.h"

bool CanvasGroup::IsInteractableAt(const Node& node) {
  for (const Node* n = &node; n != nullptr; n = n->Parent()) {
    const CanvasGroup* group = n->GetComponent<CanvasGroup>();
    if (group != nullptr && group->IsEnabled() && !group->_interactable) return false;
  }
  return true;
}

float CanvasGroup::AlphaAt(const Node& node) {
  float alpha = 1;
  for (const Node* n = &node; n != nullptr; n = n->Parent()) {
    const CanvasGroup* group = n->GetComponent<CanvasGroup>();
    // Nested groups at 0.5 and 0.4 give 0.2.
    if (group != nullptr && group->IsEnabled()) alpha *= group->_alpha;
  }
  return alpha;
}
