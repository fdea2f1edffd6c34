/*
 * Puts a mark on the container above a piece, not on the piece itself, and finds it again by its
 * node name. ShowOn goes from each piece to its parent and creates the mark there if needed, while
 * HideOn and IsShown take the containers directly and never create one.
 */
#include "classic/NoRoomMark.h"

#include "runtime/Node.h"
#include "runtime/Sprite.h"
#include "ui/theme/UITheme.h"

namespace {
// In the container's units (a hundredth of a world unit): a mark of 0.72 tiles, up and right of
// the slot's middle where the pieces' corners lie.
constexpr float MarkSize = 72;
constexpr Vector3 MarkPosition{96, 78, 0};
// Above the blocks and their shadows.
constexpr int MarkOrder = 400;

// Looks at direct children only, so the mark must stay directly under the container and keep its
// name, or ShowOn would add a second one.
Node* FindMark(const Node* container) {
  for (const auto& child : container->Children()) {
    if (child->Name() == NoRoomMark::NodeName) return child.get();
  }
  return nullptr;
}

Node* MakeMark(Node* container) {
  Node* mark = container->CreateChild(NoRoomMark::NodeName);
  mark->SetLocalPosition(MarkPosition);
  auto* disc = mark->AddComponent<Sprite>("circle");
  disc->SetSize({MarkSize, MarkSize});
  disc->SetColor(UITheme::Danger);
  disc->SetSortingOrder(MarkOrder);
  Node* cross = mark->CreateChild("Cross");
  auto* crossSprite = cross->AddComponent<Sprite>("icon_cross");
  crossSprite->SetSize({MarkSize * 0.55f, MarkSize * 0.55f});
  crossSprite->SetColor(Color(1, 1, 1, 1));
  // One above the disc, so the cross is drawn over it.
  crossSprite->SetSortingOrder(MarkOrder + 1);
  return mark;
}
}  // namespace

void NoRoomMark::ShowOn(const std::vector<Node*>& pieceNodes) {
  for (Node* piece : pieceNodes) {
    // A piece without a parent is skipped, and two pieces in one container share a single mark.
    Node* container = piece != nullptr ? piece->Parent() : nullptr;
    if (container == nullptr) continue;
    Node* mark = FindMark(container);
    if (mark == nullptr) mark = MakeMark(container);
    mark->SetActive(true);
  }
}

void NoRoomMark::HideOn(const std::vector<Node*>& containers) {
  for (Node* container : containers) {
    if (container == nullptr) continue;
    if (Node* mark = FindMark(container)) mark->SetActive(false);
  }
}

bool NoRoomMark::IsShown(const Node* container) {
  const Node* mark = container != nullptr ? FindMark(container) : nullptr;
  return mark != nullptr && mark->IsActiveSelf();
}
