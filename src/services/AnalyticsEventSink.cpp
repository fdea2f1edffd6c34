/*
 * Writes each event to a local file first, then queues it for an optional collector. Record,
 * Update and the completion of a request all lead to Flush, which moves at most one batch from the
 * queue into a POST. The _sending flag keeps a second request from starting until the callback
 * clears it, while new events go on collecting in _pending.
 */
#include "services/AnalyticsEventSink.h"

#include "runtime/AtomicFile.h"
#include "runtime/Log.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

AnalyticsEventSink::AnalyticsEventSink(AnalyticsSinkOptions options) : _options(std::move(options)) {
  // A batch size of 0 would make Flush post empty batches without ever shrinking the queue.
  if (_options.BatchSize < 1) _options.BatchSize = 1;
}

// Events still waiting are posted once more on the way out; the request itself is not waited for.
AnalyticsEventSink::~AnalyticsEventSink() {
  if (!_sending) Flush();
}

void AnalyticsEventSink::Record(const nlohmann::json& event) {
  // Indent -1 keeps the event on one line, as the file format needs. Invalid UTF-8 is replaced,
  // because the default handler would throw.
  AppendToFile(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (_options.CollectorUrl.empty()) return;
  _pending.push_back(event);
  // The oldest events go first: with a limit of 1000, the 1001st event pushes out one. If the
  // limit is below BatchSize, the size trigger below is not reached and only the interval or an
  // explicit Flush sends.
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
  // Reset even when nothing can be sent, so the timer's next attempt comes a full interval later.
  _sinceFlush = 0;
  if (_options.CollectorUrl.empty() || _sending || _pending.empty()) return;
  // With 45 events waiting and a batch size of 20, this sends 20 and leaves 25; the callback then
  // sends 20 more, and the last 5 wait for the interval or for new events.
  size_t count = std::min(_pending.size(), static_cast<size_t>(_options.BatchSize));
  nlohmann::json batch = nlohmann::json::object();
  batch["events"] = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) batch["events"].push_back(std::move(_pending[i]));
  // The events leave the queue before the outcome is known, so a failed batch is not put back.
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
  // Set before Send, so that the callback's reset comes after it.
  _sending = true;
  std::weak_ptr<int> alive = _alive;
  std::string shownUrl = HttpClient::RedactUrl(_options.CollectorUrl);
  _request = HttpClient::Send(std::move(request), [this, alive, count, shownUrl](const HttpResponse& response) {
    // The callback can outlive the sink. The weak pointer expires with _alive, so this test must
    // come before any member is touched.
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
  // On failure, such as a missing file, file_size returns the largest value and sets the error, so
  // the second test is what prevents a rename. The size is checked before appending, so the last
  // line may carry the file past the limit.
  if (std::filesystem::file_size(_options.File, error) > _options.MaxFileBytes && !error) {
    std::filesystem::path older = _options.File;
    older += ".1";
    // An earlier ".1" file is replaced, so at most one older file is kept.
    std::filesystem::rename(_options.File, older, error);
  }
  // Appends only to a regular file: opened without blocking (a FIFO would wait for a reader) and
  // without following a link, checked, then written whole.
  std::string problem;
  int fd = ::open(_options.File.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  struct stat info {};
  if (fd < 0) {
    // Saved at once, because the lstat below may overwrite errno.
    int error = errno;
    // A FIFO without a reader (ENXIO) or a link (ELOOP): name what is there.
    if (::lstat(_options.File.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      problem = std::string("it is ") + AtomicFile::FileTypeName(info.st_mode) + ", not a regular file";
    } else {
      problem = std::strerror(error);
    }
  } else if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = std::string("it is ") + AtomicFile::FileTypeName(info.st_mode) + ", not a regular file";
  } else {
    std::string text = line + '\n';
    // A write may take only part of the text, so the loop continues from the bytes already
    // written.
    for (size_t done = 0; done < text.size();) {
      ssize_t written = ::write(fd, text.data() + done, text.size() - done);
      // A signal interrupted the call before anything was written; try again.
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        problem = std::strerror(errno);
        break;
      }
      done += static_cast<size_t>(written);
    }
  }
  if (fd >= 0) ::close(fd);
  // Later failures stay silent, but each new event still tries to open the file, so writing
  // resumes once the cause is gone.
  if (!problem.empty() && !_fileErrorLogged) {
    _fileErrorLogged = true;
    Log::Warning("Analytics: events cannot be written to {}: {}", _options.File.string(), problem);
  }
}
