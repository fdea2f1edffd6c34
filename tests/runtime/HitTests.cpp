/*
 * Checks point queries against box colliders, through the Physics2D queries and on a single
 * collider. Tests build nodes under the fixture's root with Box and compare hits by node name. The
 * lists are compared in order, topmost first, so creation order and sorting are part of what is
 * checked.
 */
#include "runtime/BoxCollider2D.h"
#include "runtime/Physics2D.h"
#include "runtime/Sprite.h"
#include "support/TestSupport.h"

namespace {
class HitTest : public RuntimeTest {
 protected:
  BoxCollider2D* Box(const std::string& name, Vector3 position, int layer = 0, const std::string& tag = "Untagged",
                     Node* parent = nullptr) {
    // Without a parent the node goes under the root, where the local position is also the world
    // position as long as the root is not moved.
    Node* node = (parent != nullptr ? parent : &Root())->CreateChild(name);
    node->SetLocalPosition(position);
    node->SetLayer(layer);
    node->SetTag(tag);
    return node->AddComponent<BoxCollider2D>();
  }
  static std::vector<std::string> Names(const std::vector<BoxCollider2D*>& hits) {
    std::vector<std::string> names;
    for (BoxCollider2D* hit : hits) names.push_back(hit->Name());
    return names;
  }
};
}  // namespace

TEST_F(HitTest, LayerMasksAndTagsFilterTheHits) {
  Box("Tile", {0, 0, 0}, 8, "Tile");
  Box("Piece", {0, 0, 0}, 9, "Piece");
  Box("OtherPiece", {0.2f, 0, 0}, 9, "Untagged");
  struct Case {
    int Mask;
    std::string Tag;
    std::vector<std::string> Expected;
  };
  // The tested point lies inside all three boxes, so only mask and tag decide. No node has a
  // sprite, so the later sibling comes first: OtherPiece, made last, leads.
  const Case cases[] = {
      {Physics2D::AllLayers, "", {"OtherPiece", "Piece", "Tile"}},
      {Physics2D::LayerBit(8), "", {"Tile"}},
      {Physics2D::LayerBit(9), "", {"OtherPiece", "Piece"}},
      {Physics2D::LayerBit(9), "Piece", {"Piece"}},
      {Physics2D::LayerBit(8) | Physics2D::LayerBit(9), "Tile", {"Tile"}},
      {Physics2D::LayerBit(3), "", {}},
      {Physics2D::AllLayers, "Missing", {}},
      {Physics2D::LayerBit(40), "", {}},  // no such layer: an empty mask
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.1f}, c.Mask, c.Tag)), c.Expected) << c.Mask << " " << c.Tag;
    BoxCollider2D* top = Physics2D::OverlapPoint({0.1f, 0.1f}, c.Mask, c.Tag);
    // The single query must agree with the front of the list; a null hit is mapped to an empty
    // name to match an empty list.
    EXPECT_EQ(top == nullptr ? "" : top->Name(), c.Expected.empty() ? "" : c.Expected.front());
  }
}

TEST_F(HitTest, TopmostIsWhatIsDrawnOnTop) {
  BoxCollider2D* under = Box("Under", {0, 0, 0});
  // Order 5 does not lift Under above Over, because the sorting layer is compared before the
  // order; it does lift it above Plain.
  under->GetNode().AddComponent<Sprite>()->SetSortingOrder(5);
  BoxCollider2D* over = Box("Over", {0, 0, 0});
  over->GetNode().AddComponent<Sprite>()->SetSortingLayer(1);
  Box("Plain", {0, 0, 0});  // no sprite: layer 0, order 0, but later in the hierarchy
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"Over", "Under", "Plain"}));
}

TEST_F(HitTest, BoxesFollowSizeOffsetScaleRotationAndParents) {
  BoxCollider2D* box = Box("Box", {10, 0, 0});
  // Size 2 by 1 with offset 1 on a node at x 10 covers x 10 to 12 and y -0.5 to 0.5. Points on the
  // edge count as hits.
  box->SetSize({2, 1});
  box->SetOffset({1, 0});
  struct Case {
    Vector2 Point;
    bool Hit;
  };
  const Case plain[] = {{{10, 0}, true}, {{12, 0.5f}, true}, {{12.01f, 0}, false}, {{11, 0.51f}, false}, {{9.99f, 0}, false}};
  for (const Case& c : plain) EXPECT_EQ(box->OverlapPoint(c.Point), c.Hit) << c.Point.x << "," << c.Point.y;

  box->GetNode().SetLocalEulerAngles({0, 0, 90});  // the box now reaches up from the node
  EXPECT_TRUE(box->OverlapPoint({10, 1.9f}));
  EXPECT_FALSE(box->OverlapPoint({11.5f, 0}));

  Node* parent = Root().CreateChild("Parent");
  parent->SetLocalPosition({0, 5, 0});
  parent->SetLocalScale({3, 3, 1});
  BoxCollider2D* child = Box("Child", {1, 0, 0}, 0, "Untagged", parent);
  // Local x 1 under a scale of 3 puts the centre at x 3 and makes the half width 1.5, so 1.4 hits
  // and 1.6 misses.
  EXPECT_TRUE(child->OverlapPoint({3 + 1.4f, 5}));
  EXPECT_FALSE(child->OverlapPoint({3 + 1.6f, 5}));
  parent->SetLocalScale({0, 3, 1});
  EXPECT_FALSE(child->OverlapPoint({0, 5}));  // collapsed: never hit
}

TEST_F(HitTest, DisabledCollidersAndInactiveNodesAreNotHit) {
  BoxCollider2D* off = Box("Off", {0, 0, 0});
  off->SetEnabled(false);
  BoxCollider2D* hidden = Box("Hidden", {0, 0, 0});
  hidden->GetNode().SetActive(false);
  Node* parent = Root().CreateChild("Parent");
  // This collider and its own node stay switched on; only the parent is inactive.
  Box("UnderHiddenParent", {0, 0, 0}, 0, "Untagged", parent);
  parent->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  hidden->GetNode().SetActive(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), hidden);
}
