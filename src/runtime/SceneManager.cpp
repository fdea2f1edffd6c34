/*
 * Keeps two root nodes made on first need, a list of named builders and at most one pending scene
 * name. LoadScene just records the name, so a later call before the change replaces an earlier
 * one. ApplyPending runs the deferred destruction, then hands the name to LoadSceneNow, which
 * tears down the old tree and runs the builder on a new root. The persistent root is left in place
 * by that swap and goes away in Reset.
 */
#include "runtime/SceneManager.h"

#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Node.h"

namespace {
std::unique_ptr<Node> MakeRoot(const char* name) {
  auto root = std::make_unique<Node>(name);
  root->SetName(name);
  return root;
}
}  // namespace

void SceneManager::EnsureRoots() {
  if (!_activeRoot) {
    _activeRoot = MakeRoot("Scene");
    _activeRoot->_isSceneRoot = true;
    _activeRoot->_activeInHierarchy = true;
  }
  if (!_persistentRoot) {
    _persistentRoot = MakeRoot("DontDestroyOnLoad");
    _persistentRoot->_isSceneRoot = true;
    _persistentRoot->_activeInHierarchy = true;
  }
}

// A known name gets its builder replaced in place, so each name has one entry and a lookup has one
// possible match.
void SceneManager::Register(const std::string& name, SceneBuilder builder) {
  for (auto& [existing, existingBuilder] : _builders) {
    if (existing == name) {
      existingBuilder = std::move(builder);
      return;
    }
  }
  _builders.emplace_back(name, std::move(builder));
}

bool SceneManager::IsRegistered(const std::string& name) {
  for (auto& entry : _builders) {
    if (entry.first == name) return true;
  }
  return false;
}

void SceneManager::LoadScene(const std::string& name) {
  CHECK_OR_RETURN_VOID(IsRegistered(name), "Scene '{}' couldn't be loaded because it has not been registered", name);
  _pendingName = name;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  SceneBuilder* builder = nullptr;
  for (auto& entry : _builders) {
    if (entry.first == name) builder = &entry.second;
  }
  CHECK_OR_RETURN(builder != nullptr, false, "Scene '{}' couldn't be loaded because it has not been registered", name);
  EnsureRoots();
  ApplyDestroyQueue();
  // The old scene goes first (OnDisable/OnDestroy), then the new one is built.
  std::unique_ptr<Node> old = std::move(_activeRoot);
  old.reset();
  // Teardown code that calls ActiveRoot() during the reset above makes a new root through
  // EnsureRoots; dropping it here lets the builder start from an empty one.
  _activeRoot = nullptr;
  EnsureRoots();
  _activeName = name;
  SceneBuilder build = *builder;  // a builder may register scenes itself
  build(*_activeRoot);
  return true;
}

const std::string& SceneManager::ActiveSceneName() { return _activeName; }

Node& SceneManager::ActiveRoot() {
  EnsureRoots();
  return *_activeRoot;
}

Node& SceneManager::PersistentRoot() {
  EnsureRoots();
  return *_persistentRoot;
}

void SceneManager::DontDestroyOnLoad(Node* node) {
  if (node == nullptr) return;
  EnsureRoots();
  // Only whole top-level objects move, as on the phone engines.
  Node* top = node;
  while (top->Parent() && !top->Parent()->_isSceneRoot) top = top->Parent();
  if (top->Parent() == _persistentRoot.get()) return;
  top->SetParent(_persistentRoot.get(), true);
}

void SceneManager::ApplyPending() {
  ApplyDestroyQueue();
  if (!_pendingName.empty()) {
    // The name is taken out before the load, so a LoadScene call made by the builder stays pending
    // for the next ApplyPending instead of being wiped.
    std::string name = std::move(_pendingName);
    _pendingName.clear();
    LoadSceneNow(name);
  }
}

void SceneManager::Reset() {
  ApplyDestroyQueue();
  _activeRoot.reset();
  _persistentRoot.reset();
  _activeName.clear();
  _pendingName.clear();
  _builders.clear();
}
