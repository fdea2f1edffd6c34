// Node: one object of a scene — name, tag, layer, active flag, parent and owned children,
// local position/rotation/scale and components. Activation runs through the hierarchy: a node is
// active in the hierarchy when it and all its parents are active. Destroy is deferred to the end
// of the frame; a NodeRef tells whether a node still exists (each node holds a slot in one table
// of the run, and a slot's generation moves on when its node goes). Main thread only.
#pragma once

#include "runtime/Math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Component;
class Node;

namespace node_detail {
// One entry per live node; a released slot gets a new generation, so references to the old node
// no longer match, and is reused by a later node. Main thread only.
struct NodeSlot {
  Node* Owner;
  uint32_t Generation;
};
struct NodeSlotTable {
  std::vector<NodeSlot> Slots;
  std::vector<uint32_t> Free;
  // Counts released slots: while it stays the same, every reference found alive still is.
  uint64_t Releases = 0;
};
// Never freed: nodes held by static objects may go after every other static. Inline, because
// tweens ask it for every target on every frame.
inline NodeSlotTable& SlotTable() {
  static NodeSlotTable* table = new NodeSlotTable();
  return *table;
}
}  // namespace node_detail

// A weak reference to a node: Get() answers nullptr once the node is gone.
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(Node* node);
  Node* Get() const {
    if (_slot == NoSlot) return nullptr;
    const node_detail::NodeSlot& slot = node_detail::SlotTable().Slots[_slot];
    return slot.Generation == _generation ? slot.Owner : nullptr;
  }
  bool IsAlive() const { return Get() != nullptr; }
  // IsAlive with the table's slots at hand, for loops over many references in which no node is
  // made or destroyed. Only for a reference made from a node (not an empty one).
  bool IsAliveIn(const node_detail::NodeSlot* slots) const {
    // A slot's generation moves on when its node goes, so a match means the node is there.
    return slots[_slot].Generation == _generation;
  }
  explicit operator bool() const { return IsAlive(); }

 private:
  static constexpr uint32_t NoSlot = UINT32_MAX;

  uint32_t _slot = NoSlot;
  uint32_t _generation = 0;
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Identity
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  // "Root/Child/Leaf", for messages and the state dump.
  std::string Path() const;

  // Activation
  bool IsActiveSelf() const { return _activeSelf; }
  bool IsActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool IsDestroyed() const { return _destroyRequested; }

  // Hierarchy. Children are owned; AddChild/CreateChild take ownership.
  Node* Parent() const { return _parent; }
  Node* CreateChild(std::string name);
  Node* AddChild(std::unique_ptr<Node> child);
  // Moves this node under a new parent (nullptr: not allowed, use the scene).
  void SetParent(Node* newParent, bool keepWorldPosition = false);
  const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
  size_t ChildCount() const { return _children.size(); }
  Node* GetChild(size_t index) const { return _children[index].get(); }
  Node* FindChild(std::string_view name) const;
  // Finds a descendant by "a/b/c" path or, without '/', by name anywhere below (depth first).
  Node* Find(std::string_view pathOrName) const;
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  void VisitDepthFirst(const std::function<void(Node&)>& visit, bool includeInactive = true);

  // Transform (local values; world = parents' transforms applied, rotation about z only).
  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 position) { _localPosition = position; }
  Vector3 LocalEulerAngles() const { return _localEulerAngles; }
  void SetLocalEulerAngles(Vector3 degrees) { _localEulerAngles = degrees; }
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 scale) { _localScale = scale; }
  Vector3 Position() const;
  void SetPosition(Vector3 worldPosition);
  Vector3 LossyScale() const;
  float WorldRotationZ() const;
  // Maps a point from this node's local space to world space, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Components
  template <typename T, typename... Args> T* AddComponent(Args&&... args);
  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // Schedules this node (and its subtree) for destruction at the end of the frame. It is switched
  // off at once so it takes no further part in the frame.
  static void Destroy(Node* node);
  // Clones a node tree (names, tags, layers, transforms, activity and every copyable component)
  // under `parent`. Components that cannot be copied are left out with a warning.
  static Node* Instantiate(const Node& original, Node* parent);

 private:
  friend class Component;
  friend class SceneManager;
  friend class App;
  friend class NodeRef;

  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  static constexpr uint32_t NoSlot = UINT32_MAX;
  // Most nodes hold a few components, so their cloners live in the node itself.
  static constexpr size_t InlineClonerCount = 4;

  void PushCloner(Cloner cloner);
  Cloner ClonerAt(size_t index) const {
    return index < InlineClonerCount ? _inlineCloners[index] : _moreCloners[index - InlineClonerCount];
  }
  void AttachComponent(std::unique_ptr<Component> component,
                       std::unique_ptr<Component> (*cloner)(const Component&));
  void UpdateActiveInHierarchy(bool parentActive);
  void DestroyNow();  // runs OnDestroy below and detaches from the parent
  void ReleaseSubtree();

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;  // true once attached under an active scene root
  bool _destroyRequested = false;
  bool _isSceneRoot = false;
  Node* _parent = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  // Cloner of component i, in step with _components.
  std::array<Cloner, InlineClonerCount> _inlineCloners{};
  std::vector<Cloner> _moreCloners;
  Vector3 _localPosition;
  Vector3 _localEulerAngles;
  Vector3 _localScale = Vector3::One();
  uint32_t _slot = NoSlot;  // in the reference table until released
};

#include "runtime/Component.h"

namespace node_detail {
template <typename T> std::unique_ptr<Component> CloneComponent(const Component& component) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(static_cast<const T&>(component));
  } else {
    return nullptr;
  }
}
}  // namespace node_detail

template <typename T, typename... Args> T* Node::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  AttachComponent(std::move(component), &node_detail::CloneComponent<T>);
  return raw;
}

template <typename T> T* Node::GetComponent() const {
  for (const auto& component : _components) {
    if (component->_destroyed) continue;
    if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
  }
  return nullptr;
}

template <typename T> T* Node::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const auto& child : _children) {
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <typename T> T* Node::GetComponentInParent() const {
  for (const Node* node = this; node != nullptr; node = node->_parent) {
    if (T* found = node->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <typename T> std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  std::function<void(const Node&)> visit = [&](const Node& node) {
    if (!includeInactive && !node._activeInHierarchy) return;
    for (const auto& component : node._components) {
      if (component->_destroyed) continue;
      if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    }
    for (const auto& child : node._children) visit(*child);
  };
  visit(*this);
  return found;
}
