/*
 * Trees of nodes are built under the scene root and checked for lookup, activation, transforms,
 * ownership, deferred destruction and cloning. Parents own their children, so the raw pointers
 * used here stay good only until the frame in which a destroyed node is freed; NodeRef is what may
 * be asked afterwards. Destroy() only marks a tree and Step() ends the frame that removes it, so
 * many checks come in pairs, before and after a Step(). LogCapture counts the messages that
 * refusals and skipped copies leave behind.
 */
#include "runtime/Node.h"

#include "runtime/Component.h"
#include "runtime/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A copyable component whose label shows which original a clone came from, and whether the order
// was kept.
class Marker : public Component {
 public:
  explicit Marker(std::string label = "") : Label(std::move(label)) {}
  std::string Label;
};
// Derived from Marker so that lookups by base type can find it, and so that a clone which kept
// only the base part would be noticed.
class OtherMarker : public Marker {
 public:
  OtherMarker() : Marker("other") {}
};
// Holds a unique_ptr, so it cannot be copied by Instantiate.
class Uncopyable : public Component {
 public:
  std::unique_ptr<int> Value = std::make_unique<int>(3);
};

class NodeTest : public RuntimeTest {};

// Compares each axis with a small tolerance, because turning by 90 degrees through floating-point
// sines and cosines does not give exact zeros.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(NodeTest, FindsChildrenByNameAndPathSkippingDestroyedOnes) {
  Node* a = Root().CreateChild("A");
  Node* b = a->CreateChild("B");
  Node* c = b->CreateChild("C");
  Node* c2 = a->CreateChild("C");
  EXPECT_EQ(Root().Find("A/B/C"), c);
  // B was added before the second C, so the search goes down through B and meets the deeper C
  // first.
  EXPECT_EQ(Root().Find("C"), c) << "depth first";
  // FindChild looks at direct children alone, so the C below B does not count.
  EXPECT_EQ(a->FindChild("C"), c2);
  EXPECT_EQ(Root().Find("A/X/C"), nullptr);
  EXPECT_EQ(Root().Find("Nope"), nullptr);
  EXPECT_EQ(c->Path(), "A/B/C");
  // No frame has run yet, so B is still in the tree. Lookups have to pass over it and everything
  // below it, which is why the search for C now falls through to the second one.
  Node::Destroy(b);
  EXPECT_EQ(Root().Find("A/B"), nullptr) << "a node asked to go is no longer found";
  EXPECT_EQ(Root().Find("C"), c2);
}

TEST_F(NodeTest, ActivationRunsThroughTheHierarchy) {
  Node* parent = Root().CreateChild("Parent");
  Node* child = parent->CreateChild("Child");
  Node* grandchild = child->CreateChild("Grandchild");
  EXPECT_TRUE(grandchild->IsActiveInHierarchy());

  parent->SetActive(false);
  EXPECT_TRUE(child->IsActiveSelf());
  EXPECT_FALSE(child->IsActiveInHierarchy());
  EXPECT_FALSE(grandchild->IsActiveInHierarchy());

  // The child is switched off while its parent is already off. Switching the parent on again must
  // not wipe out that separate choice.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_FALSE(child->IsActiveInHierarchy()) << "its own flag still holds it off";
  EXPECT_FALSE(grandchild->IsActiveInHierarchy());
  child->SetActive(true);
  EXPECT_TRUE(grandchild->IsActiveInHierarchy());

  // A detached tree is inactive until it is attached under the scene.
  auto loose = std::make_unique<Node>("Loose");
  Node* leaf = loose->CreateChild("Leaf");
  EXPECT_FALSE(leaf->IsActiveInHierarchy());
  // Only ownership moves here. The nodes stay where they are in memory, so the leaf pointer
  // remains usable.
  Root().AddChild(std::move(loose));
  EXPECT_TRUE(leaf->IsActiveInHierarchy());
}

TEST_F(NodeTest, ComponentLookupsSearchSelfChildrenAndParents) {
  Node* top = Root().CreateChild("Top");
  Node* middle = top->CreateChild("Middle");
  Node* bottom = middle->CreateChild("Bottom");
  auto* topMarker = top->AddComponent<Marker>("top");
  auto* bottomMarker = bottom->AddComponent<OtherMarker>();

  EXPECT_EQ(top->GetComponent<Marker>(), topMarker);
  EXPECT_EQ(middle->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(middle->GetComponentInChildren<Marker>(), bottomMarker);
  EXPECT_EQ(top->GetComponentInChildren<Marker>(), topMarker) << "its own first";
  EXPECT_EQ(bottom->GetComponentInParent<Marker>(), bottomMarker);
  EXPECT_EQ(middle->GetComponentInParent<Marker>(), topMarker);
  EXPECT_EQ(top->GetComponent<OtherMarker>(), nullptr) << "a base is not a derived type";
  // The two are the plain marker on top and the derived one on bottom, which counts as a Marker as
  // well.
  EXPECT_EQ(top->GetComponentsInChildren<Marker>().size(), 2u);

  // Switching off the middle node hides everything below it from searches, even one that starts at
  // the middle node itself. Passing true brings inactive nodes back in.
  middle->SetActive(false);
  EXPECT_EQ(top->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(middle->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(middle->GetComponentInChildren<Marker>(true), bottomMarker);
}

TEST_F(NodeTest, TransformsComposeThroughParents) {
  Node* parent = Root().CreateChild("Parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 1});
  Node* child = parent->CreateChild("Child");
  child->SetLocalPosition({1, 0, 0});
  // Scale comes first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), turns to (0,
  // 2, 0) and moves to (10, 2, 0).
  ExpectNear(child->Position(), {10, 2, 0});
  ExpectNear(parent->InverseTransformPoint(child->Position()), {1, 0, 0});
  EXPECT_NEAR(child->WorldRotationZ(), 90, 1e-4f);
  ExpectNear(child->LossyScale(), {2, 2, 1});

  child->SetPosition({10, 4, 0});
  // The same steps backwards: (10, 4, 0) less the parent's position is (0, 4, 0), turned back it
  // is (4, 0, 0), and halved (2, 0, 0).
  ExpectNear(child->LocalPosition(), {2, 0, 0});

  // Moving under another parent can keep the world position.
  Node* other = Root().CreateChild("Other");
  other->SetLocalPosition({-5, 0, 0});
  child->SetParent(other, true);
  ExpectNear(child->Position(), {10, 4, 0});
  // The new parent has no turn or scale, so only its offset counts: 10 - (-5) = 15.
  ExpectNear(child->LocalPosition(), {15, 4, 0});
}

TEST_F(NodeTest, SetParentRefusesCyclesAndSiblingOrderCanChange) {
  Node* a = Root().CreateChild("A");
  Node* b = a->CreateChild("B");
  LogCapture log;
  // With B as its parent, A would be cut off from the root and the two would own each other. The
  // refusal leaves the tree as it was and logs one error.
  a->SetParent(b);
  EXPECT_EQ(a->Parent(), &Root());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);

  Node* x = Root().CreateChild("X");
  Node* y = Root().CreateChild("Y");
  EXPECT_EQ(x->SiblingIndex(), 1u);
  // The order goes from A, X, Y to Y, A, X. Making A last then gives Y, X, A.
  y->SetSiblingIndex(0);
  EXPECT_EQ(Root().GetChild(0), y);
  EXPECT_EQ(Root().GetChild(1), a);
  a->SetAsLastSibling();
  EXPECT_EQ(Root().GetChild(2), a);
  // An index past the end is clamped to the last place, here 2.
  a->SetSiblingIndex(99);
  EXPECT_EQ(Root().GetChild(2), a);
}

TEST_F(NodeTest, SetParentRefusesANodeWithoutAParent) {
  // Such a node is owned by whoever holds it; moving it would leave two owners (or an empty slot).
  auto loose = std::make_unique<Node>("Loose");
  LogCapture log;
  loose->SetParent(&Root());
  EXPECT_EQ(Root().ChildCount(), 0u);
  EXPECT_EQ(loose->Parent(), nullptr);
  // The scene root has no parent either, so the same rule refuses it. Each of the two refusals
  // logs one error.
  Root().SetParent(loose.get());
  EXPECT_EQ(loose->ChildCount(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  Step();
  // AddChild is the way in.
  Node* added = Root().AddChild(std::move(loose));
  EXPECT_EQ(added->Parent(), &Root());
}

TEST_F(NodeTest, DestroyIsDeferredToTheEndOfTheFrame) {
  Node* doomed = Root().CreateChild("Doomed");
  Node* child = doomed->CreateChild("Child");
  // The references watch the nodes without owning them. After the Step() below, the raw pointers
  // dangle and only these may be used.
  NodeRef doomedRef(doomed);
  NodeRef childRef(child);
  Node::Destroy(doomed);
  EXPECT_TRUE(doomed->IsDestroyed());
  EXPECT_TRUE(child->IsDestroyed());
  EXPECT_FALSE(doomed->IsActiveInHierarchy()) << "switched off at once";
  EXPECT_TRUE(doomedRef.IsAlive()) << "still in memory during this frame";
  Node::Destroy(doomed);  // a second request is harmless
  Step();
  EXPECT_FALSE(doomedRef.IsAlive());
  EXPECT_FALSE(childRef);
  EXPECT_EQ(doomedRef.Get(), nullptr);
  EXPECT_EQ(Root().ChildCount(), 0u);

  // Destroying a child whose parent is also destroyed in the same frame is fine.
  Node* p = Root().CreateChild("P");
  Node* q = p->CreateChild("Q");
  // The child is queued before its parent, and freeing the parent takes the child with it. The end
  // of the frame must not free Q twice.
  Node::Destroy(q);
  Node::Destroy(p);
  Step();
  EXPECT_EQ(Root().ChildCount(), 0u);
  // The scene root and nullptr are refused quietly.
  Node::Destroy(nullptr);
  Node::Destroy(&Root());
  Step();
  EXPECT_FALSE(Root().IsDestroyed());
}

TEST_F(NodeTest, ReferencesStayDeadWhenLaterNodesTakeTheFreedPlaces) {
  std::vector<NodeRef> gone;
  for (int i = 0; i < 20; ++i) {
    Node* node = Root().CreateChild("Gone");
    gone.emplace_back(node);
    Node::Destroy(node);
  }
  Step();
  // New nodes reuse what the destroyed ones held; the old references must not see them.
  std::vector<Node*> fresh;
  // Twice as many nodes are made as were destroyed, to give each freed place a good chance of
  // being taken again.
  for (int i = 0; i < 40; ++i) fresh.push_back(Root().CreateChild("Fresh"));
  for (const NodeRef& ref : gone) {
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(ref.Get(), nullptr);
  }
  for (Node* node : fresh) EXPECT_EQ(NodeRef(node).Get(), node);
  // A tree freed by its owner without Destroy ends its references too, children included.
  auto loose = std::make_unique<Node>("Loose");
  NodeRef looseRef(loose.get());
  NodeRef looseChild(loose->CreateChild("Child"));
  EXPECT_EQ(looseRef.Get(), loose.get());
  // Resetting the owner frees the tree at once, with no frame in between, so the references must
  // end with the node itself and not with the end-of-frame work.
  loose.reset();
  EXPECT_FALSE(looseRef);
  EXPECT_FALSE(looseChild);
  EXPECT_FALSE(NodeRef());
  EXPECT_FALSE(NodeRef(nullptr));
}

TEST_F(NodeTest, InstantiateCopiesManyComponentsInOrder) {
  Node* original = Root().CreateChild("Many");
  for (int i = 0; i < 7; ++i) original->AddComponent<Marker>(std::to_string(i));
  original->AddComponent<OtherMarker>();
  Node* copy = Node::Instantiate(*original, &Root());
  ASSERT_EQ(copy->Components().size(), 8u);
  for (int i = 0; i < 7; ++i) {
    auto* marker = dynamic_cast<Marker*>(copy->Components()[i].get());
    ASSERT_NE(marker, nullptr) << i;
    EXPECT_EQ(marker->Label, std::to_string(i));
  }
  // Casting to Marker would succeed even for a sliced copy, so the cast goes to the derived type.
  EXPECT_NE(dynamic_cast<OtherMarker*>(copy->Components()[7].get()), nullptr) << "the last keeps its own type";
  // A copy of the copy uses the cloners the copy was given.
  Node* second = Node::Instantiate(*copy, &Root());
  EXPECT_EQ(second->Components().size(), 8u);
  EXPECT_NE(dynamic_cast<OtherMarker*>(second->Components()[7].get()), nullptr);
}

TEST_F(NodeTest, InstantiateClonesTheWholeTree) {
  auto templateTree = std::make_unique<Node>("Piece");
  templateTree->SetTag("Block");
  templateTree->SetLayer(5);
  templateTree->SetLocalPosition({1, 2, 3});
  templateTree->AddComponent<Marker>("root");
  Node* cell = templateTree->CreateChild("Cell");
  cell->SetLocalScale({0.5f, 0.5f, 1});
  cell->AddComponent<Marker>("cell");
  Node* hidden = templateTree->CreateChild("Hidden");
  hidden->SetActive(false);
  // The component that cannot be copied is left out of the clone with one warning, and the rest of
  // the tree is still cloned.
  templateTree->AddComponent<Uncopyable>();

  LogCapture log;
  Node* copy = Node::Instantiate(*templateTree, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), &Root()) << "no parent: the active scene";
  EXPECT_EQ(copy->Name(), "Piece");
  EXPECT_EQ(copy->Tag(), "Block");
  EXPECT_EQ(copy->Layer(), 5);
  ExpectNear(copy->LocalPosition(), {1, 2, 3});
  // Cell and Hidden are both copied; being switched off does not leave a child out.
  ASSERT_EQ(copy->ChildCount(), 2u);
  EXPECT_EQ(copy->GetChild(0)->GetComponent<Marker>()->Label, "cell");
  ExpectNear(copy->GetChild(0)->LocalScale(), {0.5f, 0.5f, 1});
  EXPECT_FALSE(copy->GetChild(1)->IsActiveSelf());
  // The template was never in the scene and so was inactive. The copy becomes active through its
  // place under the root, not through a copied state.
  EXPECT_TRUE(copy->IsActiveInHierarchy());
  // Components are copies, not the originals.
  EXPECT_NE(copy->GetComponent<Marker>(), templateTree->GetComponent<Marker>());
  // The copied component must point at its new node, or it would act on the template.
  EXPECT_EQ(&copy->GetComponent<Marker>()->GetNode(), copy);
  EXPECT_EQ(copy->GetComponent<Uncopyable>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

  // A clone of a live scene object skips children that are about to go.
  Node* live = Root().CreateChild("Live");
  live->CreateChild("Keep");
  Node::Destroy(live->CreateChild("Gone"));
  // The copy is placed inside the very node it is made from. It must hold only Keep: neither the
  // child marked for destruction nor a copy of itself.
  Node* liveCopy = Node::Instantiate(*live, live);
  EXPECT_EQ(liveCopy->Parent(), live);
  EXPECT_EQ(liveCopy->ChildCount(), 1u);
}

}  // namespace
