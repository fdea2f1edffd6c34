#include "ui/animations/QuietMotion.h"

#include "runtime/CanvasGroup.h"
#include "runtime/Node.h"
#include "runtime/Tween.h"
#include "ui/sounds/GameSetting.h"

namespace {
float OwnAlpha(const Node& node) {
  const auto* group = node.GetComponent<CanvasGroup>();
  return group != nullptr ? group->Alpha() : 1.0f;
}

// Tweens the node's group alpha (added when missing) from `from` to `to`, in real time.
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

void QuietMotion::FadeOut(Node* node, float seconds) {
  if (node == nullptr) return;
  FadeGroup(node, OwnAlpha(*node), 0, seconds);
}

void QuietMotion::ClearFade(Node* node) {
  if (node == nullptr) return;
  if (auto* group = node->GetComponent<CanvasGroup>()) {
    // The fade's tween is linked to the node; a fresh start of the node stops it.
    Tween::Kill(node);
    group->SetAlpha(1);
  }
}

void QuietMotion::Remove(Node* node) {
  if (node == nullptr || node->IsDestroyed()) return;
  if (!IsOn()) {
    Node::Destroy(node);
    return;
  }
  // Its other tweens stop where they are; only the fade runs.
  Tween::Kill(node);
  const float from = OwnAlpha(*node);
  if (from <= 0) {
    Node::Destroy(node);
    return;
  }
  FadeGroup(node, from, 0, FadeOutSeconds * from).OnComplete([node] { Node::Destroy(node); });
}
