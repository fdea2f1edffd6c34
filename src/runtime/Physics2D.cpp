/*
 * Finds the box colliders under a world point, frontmost first. OverlapPointAll walks two node
 * trees with Collect, sorts the hits and strips the sort keys. OverlapPoint takes the front of
 * that list, so both calls agree on what lies on top.
 */
#include "runtime/Physics2D.h"

#include "runtime/BoxCollider2D.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"

#include <algorithm>

namespace {
struct Hit {
  BoxCollider2D* Collider;
  // The sprite's sorting layer, not the node layer that the mask tests.
  int Layer;
  int Order;
  size_t Index;
};

void Collect(Node& node, Vector2 point, int mask, const std::string& tag, std::vector<Hit>& hits, size_t& index) {
  if (!node.IsActiveInHierarchy()) return;
  bool layerMatches = (Physics2D::LayerBit(node.Layer()) & mask) != 0;
  bool tagMatches = tag.empty() || node.Tag() == tag;
  if (layerMatches && tagMatches) {
    for (const auto& component : node.Components()) {
      auto* collider = dynamic_cast<BoxCollider2D*>(component.get());
      if (collider == nullptr || !collider->IsEnabled() || !collider->OverlapPoint(point)) continue;
      const Sprite* sprite = node.GetComponent<Sprite>();
      // A collider without a sprite sorts as layer 0, order 0.
      hits.push_back({collider, sprite ? sprite->SortingLayer() : 0, sprite ? sprite->SortingOrder() : 0, index});
    }
  }
  // Advances for each active node visited, matching or not, parents before children. On equal
  // layer and order the later node wins, so a child beats its parent, and the persistent root,
  // walked second, beats the active scene.
  ++index;
  for (const auto& child : node.Children()) Collect(*child, point, mask, tag, hits, index);
}
}  // namespace

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint, int layerMask, const std::string& tag) {
  std::vector<Hit> hits;
  size_t index = 0;
  Collect(SceneManager::ActiveRoot(), worldPoint, layerMask, tag, hits, index);
  Collect(SceneManager::PersistentRoot(), worldPoint, layerMask, tag, hits, index);
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.Layer != b.Layer) return a.Layer > b.Layer;
    if (a.Order != b.Order) return a.Order > b.Order;
    return a.Index > b.Index;
  });
  std::vector<BoxCollider2D*> result;
  result.reserve(hits.size());
  for (const Hit& hit : hits) result.push_back(hit.Collider);
  return result;
}

BoxCollider2D* Physics2D::OverlapPoint(Vector2 worldPoint, int layerMask, const std::string& tag) {
  auto all = OverlapPointAll(worldPoint, layerMask, tag);
  return all.empty() ? nullptr : all.front();
}
