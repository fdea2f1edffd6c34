// HttpClient: web and file requests over libcurl for http://, https:// and file:// addresses (no
// other scheme, no redirect to file://, never a shell). Send() runs a request on a small pool of
// worker threads and hands the response to the main thread through MainThreadQueue, so callbacks
// run at the start of a frame. Perform() runs one on the calling thread (workers, tools).
// Every request has a total time-out and a connect time-out and a cap on the response size.
// Failures come back as an HttpResponse with an error kind and a message, never as an exception.
// A request can be cancelled through its handle: its callback then never runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class HttpError {
  None,
  InvalidUrl,         // empty or not a URL
  UnsupportedScheme,  // anything but http, https and file
  Timeout,
  Network,            // could not connect or resolve, connection broken, file missing or unreadable
  TooLarge,           // the response passed MaxResponseBytes
  Cancelled,
};

const char* HttpErrorName(HttpError error);

struct HttpRequest {
  std::string Method = "GET";  // "GET" or "POST"
  std::string Url;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;  // sent with POST
  double TimeoutSeconds = 30;
  double ConnectTimeoutSeconds = 10;
  size_t MaxResponseBytes = 64 * 1024 * 1024;
  // false: a 3xx answer comes back as it is, with RedirectUrl set, so the caller decides.
  bool FollowRedirects = true;
  // A transfer slower than this many bytes per second for LowSpeedSeconds fails as Timeout
  // (0 = no such limit).
  long LowSpeedBytesPerSecond = 0;
  double LowSpeedSeconds = 0;
  // Called on the main thread with bytes received so far and the expected total (0 when unknown);
  // at most one call waits in the queue at a time, so a slow frame sees fewer, later figures.
  std::function<void(uint64_t received, uint64_t total)> OnProgress;
};

struct HttpResponse {
  HttpError Error = HttpError::None;
  long Status = 0;  // the HTTP status; 200 for a file read
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // names lowercased
  std::string ErrorMessage;
  // Where a 3xx answer points (absolute), when redirects are not followed.
  std::string RedirectUrl;

  // No transport error and a 2xx status.
  bool IsOk() const { return Error == HttpError::None && Status >= 200 && Status < 300; }
  // The first header of that (lowercase) name, or "".
  std::string Header(const std::string& lowercaseName) const;
};

// Cancels a request sent with Send(). Copies share the request.
class HttpRequestHandle {
 public:
  HttpRequestHandle() = default;
  // Stops the transfer as soon as libcurl lets it and drops the callback. Any thread.
  void Cancel();
  bool IsValid() const { return _state != nullptr; }
  // True once the callback has run or the request was cancelled.
  bool IsDone() const;

  // Shared between the handle, the worker and the queued callback.
  struct State {
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Done{false};
    std::atomic<bool> ProgressQueued{false};
  };

 private:
  friend class HttpClient;
  explicit HttpRequestHandle(std::shared_ptr<State> state) : _state(std::move(state)) {}
  std::shared_ptr<State> _state;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // Runs the request on a worker thread; `done` runs on the main thread (MainThreadQueue, installed
  // on the current App here) unless the handle is cancelled first. Call from the main thread.
  static HttpRequestHandle Send(HttpRequest request, Callback done);
  // Runs the request on the calling thread. `cancelled` (optional) is polled during the transfer;
  // `progress` (optional) is called on this thread.
  static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>* cancelled = nullptr,
                              const std::function<void(uint64_t, uint64_t)>& progress = {});
  // Whether an address has a scheme this client serves (http, https, file; case-insensitive).
  static bool IsSupportedUrl(const std::string& url);
  // The address without user info, query and fragment, for log lines (no tokens leak).
  static std::string RedactUrl(const std::string& url);
  // Requests queued or running on the workers.
  static size_t ActiveCount();
};
