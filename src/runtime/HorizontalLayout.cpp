/*
 * Works in two passes: it first measures the active children and sums their widths, then places
 * them from a moving cursor. Centre and right alignment need the whole row's width before the
 * first child can be placed.
 */
#include "runtime/HorizontalLayout.h"

#include "runtime/Node.h"
#include "runtime/RectTransform.h"

#include <vector>

void HorizontalLayout::Apply() {
  const RectTransform* own = GetComponent<RectTransform>();
  if (own == nullptr) return;
  Rect rect = own->LocalRect();
  Vector2 parentSize{rect.width, rect.height};

  std::vector<std::pair<RectTransform*, Vector2>> row;
  float total = 0;
  for (const auto& child : GetNode().Children()) {
    if (!child->IsActiveSelf()) continue;
    RectTransform* childRect = child->GetComponent<RectTransform>();
    if (childRect == nullptr) continue;
    Rect local = childRect->LocalRect(parentSize);
    row.emplace_back(childRect, Vector2{local.width, local.height});
    total += local.width;
  }
  if (row.empty()) return;
  total += _spacing * static_cast<float>(row.size() - 1);

  float inner = rect.width - _padding.Left - _padding.Right;
  float cursor = _padding.Left;
  // With 300 of inner width and a row of 100, centring shifts the start by 100 and right alignment
  // by 200. A row wider than that gets a negative shift.
  if (_alignment == RowAlignment::Center) cursor += (inner - total) / 2;
  if (_alignment == RowAlignment::Right) cursor += inner - total;
  float middle = (_padding.Bottom - _padding.Top) / 2;
  for (auto& [childRect, size] : row) {
    childRect->SetAnchors({0, 0.5f}, {0, 0.5f});
    childRect->SetSizeDelta(size);
    Vector2 pivot = childRect->Pivot();
    childRect->SetAnchoredPosition({cursor + pivot.x * size.x, middle + (pivot.y - 0.5f) * size.y});
    cursor += size.x + _spacing;
  }
}
