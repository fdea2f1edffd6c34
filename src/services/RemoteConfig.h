// RemoteConfig: our remote-configuration service. It holds the defaults, fetches a JSON document
// of key -> value from a configuration address (http://, https:// or file://) on a worker thread
// with a time-out, and makes fetched values visible only when Activate() is called on the main
// thread. GetValue answers the active fetched value, else the default, else an empty static value.
// A fetched value that does not read as its key's default type is refused with a warning and
// the default stays. Failures never throw: the fetch result carries the status and a reason.
// Main thread only (the worker touches nothing of this object).
#pragma once

#include "runtime/HttpClient.h"
#include "services/RemoteConfigValue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

enum class LastFetchStatus { Success, Failure, Pending };
const char* LastFetchStatusName(LastFetchStatus status);

struct RemoteConfigFetchResult {
  // False when the fetch was abandoned before an answer (cancelled).
  bool Completed = false;
  LastFetchStatus Status = LastFetchStatus::Failure;
  std::string FailureReason;
  // No configuration address is set: an offline build's normal case, not a fault.
  bool NotConfigured = false;
};

struct RemoteConfigFetchOptions {
  std::string Url;
  std::string Token;  // sent as a Bearer token; never logged
  double TimeoutSeconds = 10;
};

class RemoteConfig {
 public:
  using FetchCallback = std::function<void(const RemoteConfigFetchResult&)>;
  // Largest configuration document accepted.
  static constexpr size_t MaxDocumentBytes = 1024 * 1024;

  RemoteConfig();
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  void SetDefaults(std::map<std::string, RemoteConfigValue> defaults);
  // Starts a fetch; `done` runs on a later frame on the main thread (also for an empty or
  // unsupported address, which fail without touching the network). A fetch started while one
  // runs replaces it.
  void Fetch(const RemoteConfigFetchOptions& options, FetchCallback done);
  // Makes the last successful fetch visible; false when there is nothing new to activate.
  bool Activate();
  RemoteConfigValue GetValue(const std::string& key) const;
  LastFetchStatus GetLastFetchStatus() const { return _lastFetchStatus; }
  // Keys of the active fetched values.
  size_t ActiveCount() const { return _active.size(); }

  // Reads a configuration document into key -> value texts, refusing values whose key has a
  // default of another type (warned). False with `reason` when it is not a JSON object.
  bool ParseDocument(const std::string& text, std::map<std::string, RemoteConfigValue>& values,
                     std::string& reason) const;

 private:
  void Finish(RemoteConfigFetchResult result, const FetchCallback& done);

  std::map<std::string, RemoteConfigValue> _defaults;
  std::map<std::string, RemoteConfigValue> _fetched;
  std::map<std::string, RemoteConfigValue> _active;
  bool _hasUnactivated = false;
  LastFetchStatus _lastFetchStatus = LastFetchStatus::Pending;
  HttpRequestHandle _request;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
