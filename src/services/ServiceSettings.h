// ServiceSettings: the deployment values of the outside services — the remote-configuration
// address, the analytics collector, ad-unit ids and the like — read from a JSON settings file and
// the command line, never written into the logic. The defaults work offline: no address means
// built-in configuration defaults and analytics kept in the local file only.
// Keys of the file are snake_case ("remote_config_url"); keys this record does not know stay in
// Raw() for other parts of the game. Bad values (wrong type, unsupported address scheme) are
// logged, listed in the errors and leave that setting at its default. Tokens are never logged.
// Current() is the set the game runs with; the app sets it once at start. Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct ServiceSettings {
  // Master switch of the outside services (analytics, remote configuration): off reports the
  // service start as disabled.
  bool ServicesEnabled = true;
  // JSON document of key -> value (http://, https:// or file://); "" = built-in defaults.
  std::string RemoteConfigUrl;
  // Sent as "Authorization: Bearer <token>" with the fetch when not empty.
  std::string RemoteConfigToken;
  double RemoteConfigTimeoutSeconds = 10;
  // Receives analytics batches by POST; "" = local file only.
  std::string AnalyticsCollectorUrl;
  std::string AnalyticsCollectorToken;
  int AnalyticsBatchSize = 20;
  double AnalyticsFlushSeconds = 30;
  double AnalyticsTimeoutSeconds = 10;
  // JSON lines file in the data folder.
  std::string AnalyticsFileName = "analytics.jsonl";
  // Ad-unit ids offered as remote-configuration defaults.
  std::string AdsAndroidInterstitialId = "local-android-interstitial";
  std::string AdsIosInterstitialId = "local-ios-interstitial";
  // Web pages opened in the system browser (http:// or https:// only): the game's store page (the
  // Rate buttons) and the two documents of the consent screen.
  std::string StorePageUrl = "https://tessera.example/store";
  std::string PrivacyPolicyUrl = "https://tessera.example/privacy";
  std::string TermsOfServiceUrl = "https://tessera.example/terms";
  // Makes the rate prompt always due (development).
  bool DebugRatePrompt = false;

  // Reads a settings file (a regular file of at most 1 MiB). A missing or unreadable file, or one that is not a JSON object, gives
  // the defaults and one error. `errors` (optional) receives every problem found.
  static ServiceSettings Load(const std::filesystem::path& path, std::vector<std::string>* errors = nullptr);
  // Reads settings from a JSON object (other kinds: defaults and an error).
  static ServiceSettings FromJson(const nlohmann::json& document, std::vector<std::string>* errors = nullptr);
  // Applies one "key=value" from the command line; false (logged) when the key is unknown or the
  // value does not fit it.
  bool ApplyOverride(std::string_view assignment);

  // A setting's value fit for a message: secrets hidden, addresses without user info, query and
  // fragment. RedactAssignment does the same for "key=value".
  static std::string RedactValue(std::string_view key, std::string_view value);
  static std::string RedactAssignment(std::string_view assignment);

  // The whole settings document as read (plus overrides), for settings owned elsewhere.
  const nlohmann::json& Raw() const { return _raw; }
  // A string setting of Raw(), or `fallback` when absent or not a string.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;

  static const ServiceSettings& Current();
  static void SetCurrent(ServiceSettings settings);

 private:
  bool ApplyValue(const std::string& key, const nlohmann::json& value, std::vector<std::string>* errors);
  nlohmann::json _raw = nlohmann::json::object();
};
