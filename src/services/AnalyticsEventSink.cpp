#include "services/AnalyticsEventSink.h"

#include "runtime/Log.h"

#include <fstream>

AnalyticsEventSink::AnalyticsEventSink(AnalyticsSinkOptions options) : _options(std::move(options)) {
  if (_options.BatchSize < 1) _options.BatchSize = 1;
}

// Events still waiting are posted once more on the way out; the request itself is not waited for.
AnalyticsEventSink::~AnalyticsEventSink() {
  if (!_sending) Flush();
}

void AnalyticsEventSink::Record(const nlohmann::json& event) {
  AppendToFile(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (_options.CollectorUrl.empty()) return;
  _pending.push_back(event);
  if (_pending.size() > _options.MaxPendingEvents) {
    size_t dropped = _pending.size() - _options.MaxPendingEvents;
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(dropped));
    Log::Warning("Analytics: collector is behind; {} events dropped from the batch", dropped);
  }
  if (static_cast<int>(_pending.size()) >= _options.BatchSize) Flush();
}

void AnalyticsEventSink::Update(double realSeconds) {
  if (_options.CollectorUrl.empty()) return;
  _sinceFlush += realSeconds;
  if (_sinceFlush >= _options.FlushSeconds) Flush();
}

void AnalyticsEventSink::Flush() {
  _sinceFlush = 0;
  if (_options.CollectorUrl.empty() || _sending || _pending.empty()) return;
  size_t count = std::min(_pending.size(), static_cast<size_t>(_options.BatchSize));
  nlohmann::json batch = nlohmann::json::object();
  batch["events"] = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) batch["events"].push_back(std::move(_pending[i]));
  _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(count));

  HttpRequest request;
  request.Method = "POST";
  request.Url = _options.CollectorUrl;
  request.Body = batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  request.TimeoutSeconds = _options.TimeoutSeconds;
  request.ConnectTimeoutSeconds = std::min(_options.TimeoutSeconds, 10.0);
  request.MaxResponseBytes = 64 * 1024;
  request.Headers.emplace_back("Content-Type", "application/json");
  if (!_options.CollectorToken.empty()) request.Headers.emplace_back("Authorization", "Bearer " + _options.CollectorToken);
  _sending = true;
  std::weak_ptr<int> alive = _alive;
  std::string shownUrl = HttpClient::RedactUrl(_options.CollectorUrl);
  _request = HttpClient::Send(std::move(request), [this, alive, count, shownUrl](const HttpResponse& response) {
    if (alive.expired()) return;
    _sending = false;
    if (response.IsOk()) {
      ++_sentBatches;
    } else {
      ++_failedBatches;
      if (!_sendErrorLogged) {
        _sendErrorLogged = true;
        std::string why = response.Error != HttpError::None ? std::string(HttpErrorName(response.Error)) + ": " + response.ErrorMessage
                                                              : "status " + std::to_string(response.Status);
        Log::Warning("Analytics: collector {} refused a batch of {} events ({}); they stay in the local file",
                     shownUrl, count, why);
      }
    }
    // More waiting than one batch: send the next at once.
    if (static_cast<int>(_pending.size()) >= _options.BatchSize) Flush();
  });
}

void AnalyticsEventSink::AppendToFile(const std::string& line) {
  if (_options.File.empty()) return;
  std::error_code error;
  if (std::filesystem::file_size(_options.File, error) > _options.MaxFileBytes && !error) {
    std::filesystem::path older = _options.File;
    older += ".1";
    std::filesystem::rename(_options.File, older, error);
  }
  std::ofstream out(_options.File, std::ios::binary | std::ios::app);
  if (out) out << line << '\n';
  out.flush();
  if (!out && !_fileErrorLogged) {
    _fileErrorLogged = true;
    Log::Warning("Analytics: events cannot be written to {}", _options.File.string());
  }
}
