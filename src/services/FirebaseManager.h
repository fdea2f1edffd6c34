// FirebaseManager: starts the outside services. Our "dependency check" runs on a worker thread and
// answers whether the services are configured: switched on and with supported addresses in
// ServiceSettings. When available, the default app (the settings the services run with) is
// taken and analytics is enabled (AnalyticsManager::SetFirebaseEnabled); otherwise one error is
// logged and the game carries on without analytics for the run. Initialize() waits frame by frame
// for the answer, with no time limit of its own (the check does no network I/O).
// Scene singleton; main thread only, apart from the check itself, which touches nothing shared.
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/Routine.h"
#include "services/ServiceSettings.h"

#include <future>
#include <optional>
#include <string>

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid };
const char* DependencyStatusName(DependencyStatus status);

// The started services' configuration.
struct FirebaseApp {
  std::string RemoteConfigUrl;
  std::string AnalyticsCollectorUrl;
};

class FirebaseManager : public SingletonComponent<FirebaseManager> {
 public:
  FirebaseManager() = default;
  FirebaseManager(const FirebaseManager& other);
  ~FirebaseManager() override;

  // Checks the services and finishes once the answer has arrived (either way).
  Routine Initialize();
  // The answer for a set of settings (what the worker computes).
  static DependencyStatus CheckDependencies(const ServiceSettings& settings);

  bool IsCheckFinished() const { return _checkFinished; }
  // Set after a successful check.
  const std::optional<FirebaseApp>& App() const { return _app; }

 private:
  std::optional<FirebaseApp> _app;
  std::future<DependencyStatus> _check;
  bool _checkFinished = false;
};
