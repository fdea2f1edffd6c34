// AnalyticsEventSink: where analytics events go. Each event is appended as one JSON line
// ({"name", "params": [{"name", "type", "value"}], "time"}) to a file, and, when a collector
// address is set, gathered into batches POSTed as {"events": [...]} on a worker thread — when a
// batch is full, every flush interval, and on Flush(). One batch is in flight at a time; a failed
// batch is logged and dropped (the events stay in the file), with no retry. Nothing here reports
// back to the caller or stops play: write and send failures are logged once per kind and run.
// Main thread only (the network part runs through HttpClient).
#pragma once

#include "runtime/HttpClient.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct AnalyticsSinkOptions {
  std::filesystem::path File;   // "" = no file
  std::string CollectorUrl;     // "" = no collector
  std::string CollectorToken;   // sent as a Bearer token; never logged
  int BatchSize = 20;
  double FlushSeconds = 30;
  double TimeoutSeconds = 10;
  size_t MaxPendingEvents = 1000;  // older events are dropped past this while the collector lags
  uintmax_t MaxFileBytes = 8 * 1024 * 1024;  // the file moves to "<name>.1" past this
};

class AnalyticsEventSink {
 public:
  explicit AnalyticsEventSink(AnalyticsSinkOptions options);
  ~AnalyticsEventSink();
  AnalyticsEventSink(const AnalyticsEventSink&) = delete;
  AnalyticsEventSink& operator=(const AnalyticsEventSink&) = delete;

  // Writes one event line and queues it for the collector.
  void Record(const nlohmann::json& event);
  // Counts real time toward the flush interval.
  void Update(double realSeconds);
  // Sends what is pending now (when a collector is set and no batch is in flight).
  void Flush();

  const AnalyticsSinkOptions& Options() const { return _options; }
  size_t PendingCount() const { return _pending.size(); }
  bool IsSending() const { return _sending; }
  // Batches the collector accepted, and batches dropped, since start.
  int SentBatches() const { return _sentBatches; }
  int FailedBatches() const { return _failedBatches; }

 private:
  void AppendToFile(const std::string& line);

  AnalyticsSinkOptions _options;
  std::vector<nlohmann::json> _pending;
  bool _sending = false;
  double _sinceFlush = 0;
  bool _fileErrorLogged = false;
  bool _sendErrorLogged = false;
  int _sentBatches = 0;
  int _failedBatches = 0;
  HttpRequestHandle _request;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
