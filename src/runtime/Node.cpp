/*
 * Implements a tree in which each parent owns its children and a change of active state runs down
 * through the nodes, waking, enabling or disabling components on the way. Callbacks may change the
 * tree while it is being walked, so those walks use indexes and check the state again after each
 * call. Destruction has two steps: Destroy marks and switches off a subtree at once, and
 * SceneManager::ApplyDestroyQueue deletes it later. Each node also holds a slot with a generation
 * number, which NodeRef stores in place of a pointer. World positions are computed through the
 * parents on request and not cached.
 */
#include "runtime/Node.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/RoutineScheduler.h"
#include "runtime/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
Vector3 RotateZ(Vector3 v, float degrees) {
  // Returns unrotated vectors exactly as they are, free of rounding. Otherwise positive angles
  // turn x towards y: (1, 0) by 90 degrees becomes (0, 1), up to rounding.
  if (degrees == 0) return v;
  float radians = degrees * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

namespace {
using node_detail::NodeSlotTable;
using node_detail::SlotTable;

uint32_t AcquireSlot(Node* owner) {
  NodeSlotTable& table = SlotTable();
  if (!table.Free.empty()) {
    // The slot freed last is reused first, and its generation is kept as ReleaseSlot left it.
    uint32_t slot = table.Free.back();
    table.Free.pop_back();
    table.Slots[slot].Owner = owner;
    return slot;
  }
  table.Slots.push_back({owner, 0});
  return static_cast<uint32_t>(table.Slots.size() - 1);
}

void ReleaseSlot(uint32_t slot) {
  NodeSlotTable& table = SlotTable();
  table.Slots[slot].Owner = nullptr;
  // Makes older references stale: one taken at generation 0 no longer matches the slot at 1, even
  // after another node has moved in.
  ++table.Slots[slot].Generation;
  ++table.Releases;
  table.Free.push_back(slot);
}
}  // namespace

NodeRef::NodeRef(Node* node) {
  // A null or already released node leaves the reference's fields at their defaults.
  if (node == nullptr || node->_slot == Node::NoSlot) return;
  _slot = node->_slot;
  _generation = SlotTable().Slots[_slot].Generation;
}

Node::Node(std::string name) : _name(std::move(name)), _slot(AcquireSlot(this)) {}

Node::~Node() {
  // Children first, then our own components, so OnDestroy sees a whole parent.
  ReleaseSubtree();
}

void Node::ReleaseSubtree() {
  // Children go before this node's components, and the slot goes last, so a NodeRef to this node
  // can still be made during its own OnDestroy. After DestroyNow the destructor comes through here
  // again; NoSlot keeps the slot from being freed twice, which would hand it to two nodes.
  for (auto& child : _children) child->ReleaseSubtree();
  for (auto& component : _components) component->CallDestroy();
  if (_slot != NoSlot) {
    ReleaseSlot(_slot);
    _slot = NoSlot;
  }
}

std::string Node::Path() const {
  // The scene root is left out: a Cell in a Board directly under the root gives "Board/Cell".
  if (_parent == nullptr || _parent->_isSceneRoot) return _name;
  return _parent->Path() + "/" + _name;
}

void Node::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  // A node without a parent counts as under an inactive one unless it is the scene root, so a
  // detached tree stays asleep until it is attached.
  bool parentActive = _parent ? _parent->_activeInHierarchy : _isSceneRoot;
  UpdateActiveInHierarchy(parentActive);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
  // A node marked for destruction can never become active again, whatever its parent or own switch
  // says.
  bool now = parentActive && _activeSelf && !_destroyRequested;
  if (now == _activeInHierarchy) {
    // Still walk down: children attached while detached may need their first activation.
    if (now) {
      for (size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateActiveInHierarchy(true);
    }
    return;
  }
  // Set before any callback runs, so that a callback which calls SetActive compares against the
  // new state.
  _activeInHierarchy = now;
  if (now) {
    // By index, since a callback may add components and so move the vector's storage.
    for (size_t i = 0; i < _components.size(); ++i) {
      // A component that switched its node off stops the activation; the rest wake next time.
      if (!_activeInHierarchy) return;
      Component* component = _components[i].get();
      if (component->_destroyed) continue;
      component->CallAwake();
      // Awake may have switched the node or this component off, so both are tested again. Each
      // component is awake and enabled before the next one wakes.
      if (_activeInHierarchy && component->_enabled) component->CallEnable();
    }
    if (!_activeInHierarchy) return;
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateActiveInHierarchy(_activeInHierarchy);
  } else {
    // Switching off goes the opposite way to switching on: children first, then this node's
    // components.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateActiveInHierarchy(false);
    for (size_t i = 0; i < _components.size(); ++i) {
      Component* component = _components[i].get();
      component->CallDisable();
      // A switched-off object's routines end, as on the phone engines.
      RoutineScheduler::StopAll(component);
    }
  }
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->_parent = this;
  // Nodes with children usually get several; start with room for a few instead of growing 1, 2, 4.
  if (_children.capacity() == 0) _children.reserve(4);
  _children.push_back(std::move(child));
  // Only after the child is linked, so its Awake can already see its parent and siblings.
  raw->UpdateActiveInHierarchy(_activeInHierarchy);
  return raw;
}

void Node::SetParent(Node* newParent, bool keepWorldPosition) {
  if (newParent == nullptr || newParent == _parent) return;
  // Without a parent nothing here owns this node (a scene root, or a tree held by the caller),
  // so it cannot be handed over; AddChild takes ownership instead.
  CHECK_OR_RETURN_VOID(_parent != nullptr, "Cannot move node {}: it has no parent (use AddChild)", _name);
  // Starts at newParent itself, so this also refuses making a node its own parent. A cycle would
  // leave the subtree owning itself and make every walk up the tree endless.
  for (Node* up = newParent; up; up = up->_parent) {
    CHECK_OR_RETURN_VOID(up != this, "Cannot move node {} under its own descendant {}", _name, newParent->_name);
  }
  // Read while the old parent is still in place; afterwards the same local position means another
  // point in the world.
  Vector3 world = Position();
  std::unique_ptr<Node> self;
  auto& siblings = _parent->_children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  self = std::move(*it);
  siblings.erase(it);
  _parent = newParent;
  newParent->_children.push_back(std::move(self));
  // Only the position is kept. Local rotation and scale stay as they are, so the node may look
  // turned or resized under a parent with other values.
  if (keepWorldPosition) SetPosition(world);
  UpdateActiveInHierarchy(newParent->_activeInHierarchy);
}

Node* Node::FindChild(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_name == name && !child->_destroyRequested) return child.get();
  }
  return nullptr;
}

Node* Node::Find(std::string_view pathOrName) const {
  // With a slash, each part must name a direct child of the node before it, starting from this
  // one; the first part is not searched for deeper down. A leading or trailing slash adds an empty
  // part, which matches only a child with an empty name.
  if (pathOrName.find('/') != std::string_view::npos) {
    const Node* node = this;
    size_t start = 0;
    while (node && start <= pathOrName.size()) {
      size_t slash = pathOrName.find('/', start);
      std::string_view part = pathOrName.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      node = node->FindChild(part);
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    return const_cast<Node*>(node);
  }
  for (const auto& child : _children) {
    if (child->_destroyRequested) continue;
    if (child->_name == pathOrName) return child.get();
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct second child.
    if (Node* found = child->Find(pathOrName)) return found;
  }
  return nullptr;
}

size_t Node::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& siblings = _parent->_children;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

void Node::SetSiblingIndex(size_t index) {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  size_t current = SiblingIndex();
  // The index is the final place, counted after removal: moving A to 2 in A, B, C, D gives B, C,
  // A, D. Too large an index means last; the list holds this node, so size() - 1 cannot wrap.
  index = std::min(index, siblings.size() - 1);
  auto self = std::move(siblings[current]);
  siblings.erase(siblings.begin() + static_cast<long>(current));
  siblings.insert(siblings.begin() + static_cast<long>(index), std::move(self));
}

void Node::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(_parent->_children.size() - 1);
}

void Node::VisitDepthFirst(const std::function<void(Node&)>& visit, bool includeInactive) {
  if (!includeInactive && !_activeInHierarchy) return;
  visit(*this);
  // The size is read each time round, so children added by `visit` are visited as well.
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->VisitDepthFirst(visit, includeInactive);
}

Vector3 Node::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then move, then the same in each parent. With scale 2, 90 degrees and
  // position (5, 0), the point (1, 0) goes to (2, 0), (0, 2) and (5, 2). Only the z angle takes
  // part.
  Vector3 v = RotateZ(local.Scaled(_localScale), _localEulerAngles.z) + _localPosition;
  return _parent ? _parent->TransformPoint(v) : v;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint in reverse, so the outermost parent comes first.
  Vector3 v = _parent ? _parent->InverseTransformPoint(world) : world;
  v = RotateZ(v - _localPosition, -_localEulerAngles.z);
  // An axis scaled to 0 cannot be undone; dividing by 1 keeps the result finite.
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  return {v.x / safe(_localScale.x), v.y / safe(_localScale.y), v.z / safe(_localScale.z)};
}

// The local position is measured in the parent's space, so this node's own scale and rotation do
// not apply.
Vector3 Node::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Node::SetPosition(Vector3 worldPosition) {
  _localPosition = _parent ? _parent->InverseTransformPoint(worldPosition) : worldPosition;
}

Vector3 Node::LossyScale() const {
  // Multiplies the scales axis by axis and ignores rotation, so it is only approximate under a
  // turned parent with uneven scale.
  return _parent ? _parent->LossyScale().Scaled(_localScale) : _localScale;
}

float Node::WorldRotationZ() const {
  return (_parent ? _parent->WorldRotationZ() : 0.0f) + _localEulerAngles.z;
}

void Node::PushCloner(Cloner cloner) {
  // Takes the index from the component just added, so it must be called once after each push_back.
  // That keeps cloners and components matched by index.
  size_t index = _components.size() - 1;
  if (index < InlineClonerCount) {
    _inlineCloners[index] = cloner;
  } else {
    _moreCloners.push_back(cloner);
  }
}

void Node::AttachComponent(std::unique_ptr<Component> component, Cloner cloner) {
  Component* raw = component.get();
  raw->_node = this;
  _components.push_back(std::move(component));
  PushCloner(cloner);
  // On an inactive node nothing is called yet; UpdateActiveInHierarchy wakes the component when
  // the node is switched on.
  if (_activeInHierarchy) {
    raw->CallAwake();
    if (_activeInHierarchy && raw->_enabled) raw->CallEnable();
  }
}

namespace {
// Holds references, not pointers: a queued node may be deleted along with a queued ancestor before
// its turn comes.
std::vector<NodeRef>& DestroyQueue() {
  static std::vector<NodeRef> queue;
  return queue;
}
}  // namespace

void Node::Destroy(Node* node) {
  if (node == nullptr || node->_destroyRequested || node->_isSceneRoot) return;
  std::function<void(Node&)> mark = [&](Node& n) {
    n._destroyRequested = true;
    for (auto& child : n._children) mark(*child);
  };
  // The whole subtree is marked before any OnDisable runs, so a lookup from there already skips
  // these nodes, and a second Destroy on one of them does nothing.
  mark(*node);
  // Switch it off now (OnDisable) so it takes no further part in this frame.
  bool parentActive = node->_parent ? node->_parent->_activeInHierarchy : false;
  node->UpdateActiveInHierarchy(parentActive);
  DestroyQueue().emplace_back(node);
}

void Node::DestroyNow() {
  // Runs while the node is still linked, so OnDestroy can use its parent and path. The search for
  // its place comes afterwards, since those callbacks may have changed the siblings.
  ReleaseSubtree();
  if (_parent) {
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it != siblings.end()) {
      // Taken out of the list first, so the parent's list is already whole when the destructor
      // runs. No member may be used after the reset.
      std::unique_ptr<Node> self = std::move(*it);
      siblings.erase(it);
      self.reset();  // deletes this node and its subtree
    }
  }
}

void SceneManager::ApplyDestroyQueue() {
  // Destroying may queue more nodes (from OnDestroy), so loop until the queue is empty.
  while (!DestroyQueue().empty()) {
    std::vector<NodeRef> queue;
    // Takes the batch out first, so nodes queued by OnDestroy go into an empty queue and do not
    // disturb the loop below.
    queue.swap(DestroyQueue());
    for (NodeRef& ref : queue) {
      if (Node* node = ref.Get()) node->DestroyNow();
    }
  }
}

Node* Node::Instantiate(const Node& original, Node* parent) {
  std::function<std::unique_ptr<Node>(const Node&)> clone = [&](const Node& source) {
    auto copy = std::make_unique<Node>(source._name);
    copy->_tag = source._tag;
    copy->_layer = source._layer;
    copy->_activeSelf = source._activeSelf;
    copy->_localPosition = source._localPosition;
    copy->_localEulerAngles = source._localEulerAngles;
    copy->_localScale = source._localScale;
    for (size_t i = 0; i < source._components.size(); ++i) {
      if (source._components[i]->_destroyed) continue;
      Cloner cloner = source.ClonerAt(i);
      // The cloner at the same index knows the component's type; an empty result leaves that
      // component out.
      std::unique_ptr<Component> component = cloner(*source._components[i]);
      CHECK_WARN_OR_CONTINUE(component,
                             "Instantiate: a component of {} cannot be copied and was left out", source._name);
      // Linked by hand instead of through AttachComponent. The copy is built complete and
      // detached, and the AddChild call at the end wakes it, so Awake finds all components and
      // children in place.
      component->_node = copy.get();
      copy->_components.push_back(std::move(component));
      // Skipped components shift the indexes: with the second of three left out, the third becomes
      // index 1 in the copy. PushCloner counts in the copy, so the pairs still match.
      copy->PushCloner(cloner);
    }
    for (const auto& child : source._children) {
      if (child->_destroyRequested) continue;
      auto childCopy = clone(*child);
      childCopy->_parent = copy.get();
      copy->_children.push_back(std::move(childCopy));
    }
    return copy;
  };
  if (parent == nullptr) parent = &SceneManager::ActiveRoot();
  return parent->AddChild(clone(original));
}
