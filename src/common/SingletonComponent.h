// SingletonComponent<T>: base of the scene managers. The first T to wake registers itself and is
// reached through T::Instance() (nullptr while there is none); a later one logs the warning
// "[SingletonComponent] Instance already set for type <T>" and leaves the first in place. The
// registered instance unregisters when it is destroyed. A T that overrides Awake or OnDestroy calls
// SingletonComponent<T>::Awake() / OnDestroy() first. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace singleton_detail {
// The readable C++ name of a type ("ScreenManager", "ns::Thing").
template <typename T> std::string TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
}
}  // namespace singleton_detail

template <typename T> class SingletonComponent : public Component {
 public:
  // The registered instance, or nullptr.
  static T* Instance() { return _instance; }
  // Whether this object is the registered instance.
  bool IsRegisteredInstance() const { return _instance == this; }

  ~SingletonComponent() override {
    if (_instance == this) _instance = nullptr;
  }

 protected:
  SingletonComponent() = default;
  // Copies (Instantiate) start unregistered and register when they wake, like any other.
  SingletonComponent(const SingletonComponent& other) : Component(other) {}

  void Awake() override {
    if (_instance == nullptr) {
      _instance = static_cast<T*>(this);
    } else if (_instance != this) {
      Log::Warning("[SingletonComponent] Instance already set for type {}", singleton_detail::TypeName<T>());
    }
  }

  void OnDestroy() override {
    if (_instance == this) _instance = nullptr;
  }

 private:
  static inline T* _instance = nullptr;
};
