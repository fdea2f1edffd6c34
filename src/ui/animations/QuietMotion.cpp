#include "ui/animations/QuietMotion.h"

#include "runtime/CanvasGroup.h"
#include "runtime/Node.h"
#include "runtime/Tween.h"
#include "ui/sounds/GameSetting.h"

namespace {
// Tweens the node's group alpha (added when missing) from `from` to `to`; `done` runs at the end.
Tween FadeGroup(Node* node, float from, float to, float seconds) {
  auto* group = node->GetComponent<CanvasGroup>();
  if (group == nullptr) group = node->AddComponent<CanvasGroup>();
  group->SetAlpha(from);
  NodeRef ref(node);
  return Tween::Number(from, to, seconds, [ref](float alpha) {
           if (Node* n = ref.Get()) {
             if (auto* g = n->GetComponent<CanvasGroup>()) g->SetAlpha(alpha);
           }
         })
      .SetEase(Ease::Linear)
      .SetUnscaledTime()
      .SetLink(node);
}
}  // namespace

bool QuietMotion::IsOn() { return GameSetting::ReducedMotion(); }

void QuietMotion::FadeInIfOn(Node* node) {
  if (node == nullptr || !IsOn()) return;
  FadeGroup(node, 0, 1, FadeInSeconds);
}

void QuietMotion::Remove(Node* node) {
  if (node == nullptr || node->IsDestroyed()) return;
  if (!IsOn()) {
    Node::Destroy(node);
    return;
  }
  // Its other tweens stop where they are; only the fade runs.
  Tween::Kill(node);
  const float from = CanvasGroup::AlphaAt(*node);
  FadeGroup(node, from, 0, FadeOutSeconds * from).OnComplete([node] { Node::Destroy(node); });
}
