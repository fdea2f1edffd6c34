/*
 * Fills a settings record from a JSON file and from key=value overrides, and keeps one shared
 * instance for the running game. Load reads and parses the file and passes the document to
 * FromJson, which sends each member through ApplyValue; ApplyOverride turns command-line text into
 * JSON and uses the same function, so both sources obey the same checks. A refused value leaves
 * its field as it was and goes to Report. The raw document is kept beside the typed fields for
 * keys that have no field.
 */
#include "services/ServiceSettings.h"

#include "runtime/AtomicFile.h"
#include "runtime/DataFolderLock.h"
#include "runtime/HttpClient.h"
#include "runtime/JsonRecord.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "runtime/UrlOpener.h"

#include <cmath>

namespace {
constexpr size_t MaxSettingsBytes = 1024 * 1024;

// Logs before moving the message into the list, since it is empty or unspecified after the move.
// With no list the problem is only logged.
void Report(std::vector<std::string>* errors, std::string message) {
  Log::Error("Service settings: {}", message);
  if (errors) errors->push_back(std::move(message));
}

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other globals.
ServiceSettings& CurrentSettings() {
  static ServiceSettings settings;
  return settings;
}

// The size test must come first: with a shorter text the subtraction would wrap around and substr
// would throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Names the game itself keeps in the data folder; the analytics sink appends to its file, so it
// must never be pointed at one of them.
bool IsGameFileName(std::string_view name) {
  // front() needs a non-empty name, which ApplyValue has checked by then. The rfind call with
  // position 0 is a prefix test, so a name that merely begins with the preference file's name is
  // refused too.
  return name.front() == '.' || EndsWith(name, SaveFile::Extension()) || AtomicFile::IsBackupFileName(name) ||
         AtomicFile::IsTempFileName(name) || AtomicFile::IsSetAsideFileName(name) ||
         name.rfind(PreferenceStore::FileName(), 0) == 0 || name == DataFolderLock::FileName || name == "Classic";
}

// Matches anywhere in the key and so errs towards hiding: a key containing "monkey" is redacted
// because of "key".
bool IsSecretKey(std::string_view key) {
  for (std::string_view word : {"token", "secret", "password", "key", "auth"}) {
    if (key.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// A command-line value as JSON: true/false, a number, or else the text itself.
nlohmann::json ParseOverrideValue(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  JsonResult<nlohmann::json> number = JsonText::Parse(text);
  // Other valid JSON, such as null or a bracketed list, is not taken as JSON here and stays plain
  // text.
  if (number.IsOk() && number.Value.is_number()) return number.Value;
  return text;
}
}  // namespace

bool ServiceSettings::ApplyValue(const std::string& key, const nlohmann::json& value,
                                 std::vector<std::string>* errors) {
  // The helpers below share one pattern: read into a local, check it, and assign the field last,
  // so a refused value changes nothing.
  auto text = [&](std::string& field, bool isAddress) {
    JsonResult<std::string> read = FromJsonValue<std::string>(value);
    if (!read.IsOk()) {
      Report(errors, key + " must be a string");
      return false;
    }
    std::string candidate = std::move(read.Value);
    // An empty address passes unchecked, because empty is how a service address is switched off.
    if (isAddress && !candidate.empty() && !HttpClient::IsSupportedUrl(candidate)) {
      Report(errors, key + " must be an http://, https:// or file:// address, got '" + RedactValue(key, candidate) + "'");
      return false;
    }
    field = std::move(candidate);
    return true;
  };
  auto page = [&](std::string& field) {
    JsonResult<std::string> read = FromJsonValue<std::string>(value);
    if (!read.IsOk()) {
      Report(errors, key + " must be a string");
      return false;
    }
    std::string candidate = std::move(read.Value);
    if (std::string why = UrlOpener::Check(candidate); !why.empty()) {
      Report(errors, key + " must be an http:// or https:// web address (" + why + ")");
      return false;
    }
    field = std::move(candidate);
    return true;
  };
  auto flag = [&](bool& field) {
    JsonResult<bool> read = FromJsonValue<bool>(value);
    if (!read.IsOk()) {
      Report(errors, key + " must be true or false");
      return false;
    }
    field = read.Value;
    return true;
  };
  auto seconds = [&](double& field) {
    JsonResult<double> read = FromJsonValue<double>(value);
    // The isfinite test is needed for NaN, which compares false against both limits and would pass
    // the range checks. 3600 itself is accepted.
    if (!read.IsOk() || !std::isfinite(read.Value) || read.Value <= 0 || read.Value > 3600) {
      Report(errors, key + " must be a number of seconds above 0 and up to 3600");
      return false;
    }
    field = read.Value;
    return true;
  };
  if (key == "services_enabled") return flag(ServicesEnabled);
  if (key == "remote_config_url") return text(RemoteConfigUrl, true);
  if (key == "remote_config_token") return text(RemoteConfigToken, false);
  if (key == "remote_config_timeout_seconds") return seconds(RemoteConfigTimeoutSeconds);
  if (key == "analytics_collector_url") return text(AnalyticsCollectorUrl, true);
  if (key == "analytics_collector_token") return text(AnalyticsCollectorToken, false);
  if (key == "analytics_flush_seconds") return seconds(AnalyticsFlushSeconds);
  if (key == "analytics_timeout_seconds") return seconds(AnalyticsTimeoutSeconds);
  if (key == "analytics_batch_size") {
    JsonResult<int> read = FromJsonValue<int>(value);
    // The is_number_integer test looks at the JSON kind, so 20.0 is refused although its value is
    // whole.
    if (!read.IsOk() || !value.is_number_integer() || read.Value < 1 || read.Value > 10000) {
      Report(errors, key + " must be a whole number from 1 to 10000");
      return false;
    }
    AnalyticsBatchSize = read.Value;
    return true;
  }
  if (key == "analytics_file_name") {
    // The text helper writes straight into the field, before the file-name rules are checked, so
    // the old name is kept here to be put back.
    std::string previous = AnalyticsFileName;
    if (!text(AnalyticsFileName, false)) return false;
    // A plain file name inside the data folder, nothing that walks out of it.
    std::filesystem::path name(AnalyticsFileName);
    // "logs/a.jsonl" is refused because it has the parent path "logs". The empty test here also
    // protects the front() call in IsGameFileName.
    if (AnalyticsFileName.empty() || name.has_parent_path() || name.is_absolute() || AnalyticsFileName == "." ||
        AnalyticsFileName == ".." || !JsonText::IsValidUtf8(AnalyticsFileName) || AnalyticsFileName.size() > 200) {
      AnalyticsFileName = previous;
      Report(errors, key + " must be a plain file name");
      return false;
    }
    if (IsGameFileName(AnalyticsFileName)) {
      // Reported before the old name is restored, because the message quotes the refused one.
      Report(errors, key + " must not name one of the game's own files, got '" + AnalyticsFileName + "'");
      AnalyticsFileName = previous;
      return false;
    }
    return true;
  }
  if (key == "ads_android_interstitial_id") return text(AdsAndroidInterstitialId, false);
  if (key == "ads_ios_interstitial_id") return text(AdsIosInterstitialId, false);
  if (key == "store_page_url") return page(StorePageUrl);
  if (key == "privacy_policy_url") return page(PrivacyPolicyUrl);
  if (key == "terms_of_service_url") return page(TermsOfServiceUrl);
  if (key == "debug_rate_prompt") return flag(DebugRatePrompt);
  return true;  // someone else's setting: kept in Raw()
}

ServiceSettings ServiceSettings::FromJson(const nlohmann::json& document, std::vector<std::string>* errors) {
  ServiceSettings settings;
  if (!document.is_object()) {
    Report(errors, "the settings are not a JSON object; using the defaults");
    return settings;
  }
  // Copies the document before any checks, so Raw() can differ from the fields: a batch size of 0
  // stays in Raw() while AnalyticsBatchSize remains 20. Since only objects get this far, _raw is
  // always an object, which the keyed access in ApplyOverride relies on.
  settings._raw = document;
  // The result is ignored on purpose of continuing: one bad setting is reported and the rest are
  // still applied.
  for (const auto& [key, value] : document.items()) settings.ApplyValue(key, value, errors);
  return settings;
}

// An unreadable file and invalid JSON each end here with fresh defaults; a valid document that is
// not an object is handled by FromJson.
ServiceSettings ServiceSettings::Load(const std::filesystem::path& path, std::vector<std::string>* errors) {
  // Only a regular file, never more than MaxSettingsBytes, read without waiting on a FIFO.
  StorageValue<std::string> bytes = AtomicFile::Read(path, MaxSettingsBytes);
  if (!bytes.IsOk()) {
    Report(errors, "settings file cannot be read (" + bytes.Status.Message + "); using the defaults");
    return ServiceSettings{};
  }
  JsonResult<nlohmann::json> document = JsonText::Parse(bytes.Value);
  if (!document.IsOk()) {
    Report(errors, "settings file " + path.string() + " is not valid JSON (" + document.Error.Message +
                       "); using the defaults");
    return ServiceSettings{};
  }
  return FromJson(document.Value, errors);
}

// The key decides first. Only a value whose key does not look secret is shown, after passing
// through the address redaction.
std::string ServiceSettings::RedactValue(std::string_view key, std::string_view value) {
  if (IsSecretKey(key)) return "<redacted>";
  // User info, query and fragment are where addresses carry credentials.
  return HttpClient::RedactUrl(std::string(value));
}

std::string ServiceSettings::RedactAssignment(std::string_view assignment) {
  // Splits at the first equals sign, so "a=b=c" has the key "a" and the value "b=c". Without one
  // there is no key to judge, and the whole text is treated as an address.
  size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) return HttpClient::RedactUrl(std::string(assignment));
  std::string_view key = assignment.substr(0, equals);
  return std::string(key) + "=" + RedactValue(key, assignment.substr(equals + 1));
}

bool ServiceSettings::ApplyOverride(std::string_view assignment) {
  size_t equals = assignment.find('=');
  // An equals sign at position 0 means an empty key, which is refused like a missing sign.
  if (equals == std::string_view::npos || equals == 0) {
    Report(nullptr, "--set " + RedactAssignment(assignment) + ": a setting on the command line must read key=value");
    return false;
  }
  std::string key(assignment.substr(0, equals));
  // A token on the command line would sit in the shell history and the process list.
  if (key == "content_token") {
    Report(nullptr, "content_token is read from the settings file or TESSERA_CONTENT_TOKEN, never the command line");
    return false;
  }
  nlohmann::json value = ParseOverrideValue(std::string(assignment.substr(equals + 1)));
  // Addresses and ids stay text even when they look like numbers.
  if (key.find("_url") != std::string::npos || key.find("_token") != std::string::npos ||
      key.find("_id") != std::string::npos || key == "analytics_file_name") {
    // For ads_ios_interstitial_id=12345 the parsed value is the number 12345; this puts back the
    // text "12345", because the field is read as a string.
    value = std::string(assignment.substr(equals + 1));
  }
  // ApplyValue has logged what is wrong, naming the key (and an address without its secrets).
  if (!ApplyValue(key, value, nullptr)) return false;
  // Stored only after ApplyValue accepts it, unlike values from a file. Keys without a field are
  // accepted as well, so GetString can find them here.
  _raw[key] = value;
  return true;
}

// Sees only what the file or an override supplied. A typed field still at its built-in default is
// not in _raw, so the caller's fallback is returned for it.
std::string ServiceSettings::GetString(const std::string& key, const std::string& fallback) const {
  auto it = _raw.find(key);
  if (it == _raw.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

const ServiceSettings& ServiceSettings::Current() { return CurrentSettings(); }

// Assigns into the same object that Current() refers to, so references taken earlier see the new
// values. RemoteConfigManager's constructor reads its ad-unit ids from Current(), so call this
// before creating it.
void ServiceSettings::SetCurrent(ServiceSettings settings) { CurrentSettings() = std::move(settings); }
