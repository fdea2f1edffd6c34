// SceneManager: scenes by name. A scene is built in code by a registered builder that fills an
// empty root node. LoadScene replaces the active scene at the end of the frame; nodes moved to the
// persistent root with DontDestroyOnLoad survive the change. Also applies deferred destruction.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Node;

class SceneManager {
 public:
  using SceneBuilder = std::function<void(Node& root)>;

  static void Register(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(const std::string& name);
  // Replaces the active scene at the end of this frame. An unknown name logs an error.
  static void LoadScene(const std::string& name);
  // Replaces the active scene now (start-up and tests).
  static bool LoadSceneNow(const std::string& name);
  static const std::string& ActiveSceneName();

  // The root of the active scene; nodes of the scene hang below it.
  static Node& ActiveRoot();
  // The root of the nodes that live through scene changes.
  static Node& PersistentRoot();
  static void DontDestroyOnLoad(Node* node);

  // End of frame: destroys the nodes asked for and performs a pending scene change.
  static void ApplyPending();
  // Destroys every scene, the persistent nodes too, and forgets the builders (between tests).
  static void Reset();

 private:
  friend class Node;
  static void ApplyDestroyQueue();
  static void EnsureRoots();

  static inline std::unique_ptr<Node> _activeRoot;
  static inline std::unique_ptr<Node> _persistentRoot;
  static inline std::string _activeName;
  static inline std::string _pendingName;
  static inline std::vector<std::pair<std::string, SceneBuilder>> _builders;
};
