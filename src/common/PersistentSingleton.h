// PersistentSingleton<T>: a singleton that lives from the loading scene through every later scene.
// The first T to wake registers itself, is reached through T::Instance() and moves its top-level
// node out of the scene (SceneManager::DontDestroyOnLoad); a later one destroys its own node at the
// end of the frame and is never registered. The instance unregisters when destroyed. A T that
// overrides Awake or OnDestroy calls PersistentSingleton<T>::Awake() / OnDestroy() first.
// Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"

template <typename T> class PersistentSingleton : public Component {
 public:
  // The registered instance, or nullptr.
  static T* Instance() { return _instance; }
  bool IsRegisteredInstance() const { return _instance == this; }

  ~PersistentSingleton() override {
    if (_instance == this) _instance = nullptr;
  }

 protected:
  PersistentSingleton() = default;
  PersistentSingleton(const PersistentSingleton& other) : Component(other) {}

  void Awake() override {
    if (_instance == nullptr) {
      _instance = static_cast<T*>(this);
      SceneManager::DontDestroyOnLoad(&GetNode());
    } else if (_instance != this) {
      Node::Destroy(&GetNode());
    }
  }

  void OnDestroy() override {
    if (_instance == this) _instance = nullptr;
  }

 private:
  static inline T* _instance = nullptr;
};
