/*
 * Moves configuration values through three maps: Fetch parses a document into _fetched, Activate
 * copies that to _active, and GetValue looks in _active before _defaults. The defaults also give
 * each key its type, so SetDefaults has to come before a document is parsed for its values to be
 * checked. Completion callbacks hold a weak pointer to _alive and return without touching the
 * object once it is gone.
 */
#include "services/RemoteConfig.h"

#include "runtime/Check.h"
#include "runtime/JsonText.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"

#include <nlohmann/json.hpp>

const char* LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

RemoteConfig::RemoteConfig() = default;

// Cancelling stops the transfer, but a completion may still arrive later; the expired _alive
// pointer makes it do nothing.
RemoteConfig::~RemoteConfig() { _request.Cancel(); }

void RemoteConfig::SetDefaults(std::map<std::string, RemoteConfigValue> defaults) {
  // The source is stamped here whatever the caller set, so values from this map report Default.
  for (auto& [key, value] : defaults) value.Source = RemoteConfigValueSource::Default;
  _defaults = std::move(defaults);
}

RemoteConfigValue RemoteConfig::GetValue(const std::string& key) const {
  if (auto it = _active.find(key); it != _active.end()) return it->second;
  if (auto it = _defaults.find(key); it != _defaults.end()) return it->second;
  return RemoteConfigValue{};
}

bool RemoteConfig::Activate() {
  if (!_hasUnactivated) return false;
  // The whole map is replaced, not merged. If the earlier document held a and b and the new one
  // holds only a, b goes back to its default.
  _active = _fetched;
  _hasUnactivated = false;
  return true;
}

bool RemoteConfig::ParseDocument(const std::string& text, std::map<std::string, RemoteConfigValue>& values,
                                 std::string& reason) const {
  // Fetch sets the same limit on the response; this check also covers direct callers and runs
  // before any parsing.
  if (text.size() > MaxDocumentBytes) {
    reason = "the configuration document is larger than " + std::to_string(MaxDocumentBytes) + " bytes";
    return false;
  }
  JsonResult<nlohmann::json> parsed = JsonText::Parse(text);
  if (!parsed.IsOk() || !parsed.Value.is_object()) {
    reason = "the configuration document is not a JSON object";
    if (!parsed.IsOk()) reason += ": " + parsed.Error.Message;
    return false;
  }
  const nlohmann::json& document = parsed.Value;
  // Cleared only once the text is known to be an object, so a failed parse leaves the caller's map
  // as it was.
  values.clear();
  for (const auto& [key, item] : document.items()) {
    std::string valueText;
    if (item.is_string()) {
      valueText = item.get<std::string>();
    } else if (item.is_boolean()) {
      valueText = item.get<bool>() ? "true" : "false";
    } else if (item.is_number_integer()) {
      // The unsigned branch keeps numbers above the int64_t range exact, such as
      // 9223372036854775808. Integers are tested before is_number, which is true for them as well.
      valueText = item.is_number_unsigned() ? std::to_string(item.get<uint64_t>()) : std::to_string(item.get<int64_t>());
    } else if (item.is_number()) {
      valueText = item.dump();
    } else if (item.is_null()) {
      Log::Warning("Remote Config: value of {} is null; ignored", key);
      continue;
    } else {
      // Arrays and objects are kept as compact JSON text: [1, 2] becomes "[1,2]".
      valueText = item.dump();
    }
    // A key without a default is read as String, so unknown keys are kept rather than refused.
    RemoteConfigValueType type = RemoteConfigValueType::String;
    if (auto it = _defaults.find(key); it != _defaults.end()) type = it->second.Type;
    CHECK_WARN_OR_CONTINUE(RemoteConfigValue::Fits(type, valueText),
        "Remote Config: value of {} is not a valid {}; keeping the default", key, RemoteConfigValue::TypeName(type));
    values[key] = RemoteConfigValue{valueText, RemoteConfigValueSource::Remote, type};
  }
  return true;
}

void RemoteConfig::Finish(RemoteConfigFetchResult result, const FetchCallback& done) {
  // A cancelled fetch leaves the status alone. When a second fetch replaces a first, the first
  // one's late cancellation must not overwrite the Pending set for the second.
  if (result.Completed) _lastFetchStatus = result.Status;
  if (done) done(result);
}

void RemoteConfig::Fetch(const RemoteConfigFetchOptions& options, FetchCallback done) {
  _request.Cancel();
  _lastFetchStatus = LastFetchStatus::Pending;
  std::weak_ptr<int> alive = _alive;
  if (options.Url.empty() || !HttpClient::IsSupportedUrl(options.Url)) {
    // Answer on a later frame, as a real fetch would.
    std::string reason = options.Url.empty() ? "no configuration address is set"
                                             : "the configuration address has an unsupported scheme";
    MainThreadQueue::Install();
    const bool notConfigured = options.Url.empty();
    MainThreadQueue::Post([this, alive, reason, notConfigured, done] {
      if (alive.expired()) return;
      Finish({true, LastFetchStatus::Failure, reason, notConfigured}, done);
    });
    return;
  }
  HttpRequest request;
  request.Url = options.Url;
  request.TimeoutSeconds = options.TimeoutSeconds;
  // Connecting gets at most 10 seconds of the total: a time-out of 30 gives 10, and one of 4 gives
  // 4.
  request.ConnectTimeoutSeconds = std::min(options.TimeoutSeconds, 10.0);
  request.MaxResponseBytes = MaxDocumentBytes;
  request.Headers.emplace_back("Accept", "application/json");
  if (!options.Token.empty()) request.Headers.emplace_back("Authorization", "Bearer " + options.Token);
  // Failure reasons quote this redacted form, since callers may log them.
  std::string shownUrl = HttpClient::RedactUrl(options.Url);
  _request = HttpClient::Send(std::move(request), [this, alive, shownUrl, done](const HttpResponse& response) {
    if (alive.expired()) return;
    // Tested before the general error branch, because only a cancellation reports Completed as
    // false.
    if (response.Error == HttpError::Cancelled) {
      Finish({false, LastFetchStatus::Failure, "the fetch was cancelled"}, done);
      return;
    }
    if (response.Error != HttpError::None) {
      Finish({true, LastFetchStatus::Failure,
              fmt::format("fetch from {} failed ({}): {}", shownUrl, HttpErrorName(response.Error), response.ErrorMessage)},
             done);
      return;
    }
    if (!response.IsOk()) {
      Finish({true, LastFetchStatus::Failure, fmt::format("fetch from {} answered status {}", shownUrl, response.Status)},
             done);
      return;
    }
    // Parsing into a local map keeps an earlier document in _fetched, still ready to activate,
    // when this one is bad.
    std::map<std::string, RemoteConfigValue> values;
    std::string reason;
    if (!ParseDocument(response.Body, values, reason)) {
      Finish({true, LastFetchStatus::Failure, fmt::format("fetch from {}: {}", shownUrl, reason)}, done);
      return;
    }
    _fetched = std::move(values);
    _hasUnactivated = true;
    Finish({true, LastFetchStatus::Success, ""}, done);
  });
}
