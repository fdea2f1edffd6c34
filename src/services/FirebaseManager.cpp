/*
 * Checks the service settings on a worker thread and, if they are usable, records them in _app and
 * switches analytics on. Initialize is a coroutine that waits for the worker's answer, and
 * _checkFinished becomes true at its end whether the check passed or not.
 */
#include "services/FirebaseManager.h"

#include "runtime/HttpClient.h"
#include "runtime/Log.h"
#include "services/AnalyticsManager.h"

#include <chrono>

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
  }
  return "Unknown";
}

// A copy has not checked anything yet.
FirebaseManager::FirebaseManager(const FirebaseManager& other) : SingletonComponent<FirebaseManager>(other) {}

FirebaseManager::~FirebaseManager() {
  // The future is valid only between its start and the get() in Initialize, so there is nothing to
  // wait for before or after that.
  if (_check.valid()) _check.wait();
}

DependencyStatus FirebaseManager::CheckDependencies(const ServiceSettings& settings) {
  if (!settings.ServicesEnabled) return DependencyStatus::UnavailableDisabled;
  for (const std::string* url : {&settings.RemoteConfigUrl, &settings.AnalyticsCollectorUrl}) {
    // An empty URL is accepted as not configured; only a URL that is given and unsupported fails
    // the check.
    if (!url->empty() && !HttpClient::IsSupportedUrl(*url)) return DependencyStatus::UnavailableInvalid;
  }
  return DependencyStatus::Available;
}

Routine FirebaseManager::Initialize() {
  Log::Info("Firebase: Start initializing");
  _checkFinished = false;
  ServiceSettings settings = ServiceSettings::Current();
  // The worker gets its own copy of the settings and does not touch this object. The async policy
  // matters: a deferred task would never report ready to the zero-second poll below.
  _check = std::async(std::launch::async, [settings] { return CheckDependencies(settings); });
  co_await WaitUntil([this] { return _check.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  DependencyStatus status = _check.get();
  if (status != DependencyStatus::Available) {
    Log::Error("Could not resolve all Firebase dependencies: {0}", DependencyStatusName(status));
  } else {
    _app = FirebaseApp{settings.RemoteConfigUrl, settings.AnalyticsCollectorUrl};
    Log::Info("Firebase: check and fix dependencies done.");
    // Comes after the status test, so analytics stays off when the check fails.
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SetFirebaseEnabled(true);
  }
  _checkFinished = true;
  Log::Info("Firebase: End initializing");
}
