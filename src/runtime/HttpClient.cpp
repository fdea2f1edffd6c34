/*
 * Carries out web requests with libcurl and file reads with AtomicFile, and reports both as an
 * HttpResponse. Send wraps a request in a job for the worker pool; a worker runs it through
 * Perform, which blocks that thread, and then posts the callback to the main thread. The handle,
 * the job and the posted callbacks share one State, whose atomic flags carry cancellation and
 * completion between the threads. libcurl's global state is set up before the pool, so that it
 * outlives the threads using it.
 */
#include "runtime/HttpClient.h"

#include "runtime/AtomicFile.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
constexpr int WorkerCount = 4;

std::string Lowercase(std::string text) {
  // The unsigned char parameter matters: passing a negative char to std::tolower is undefined
  // behaviour.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string SchemeOf(const std::string& url) {
  size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return "";
  return Lowercase(url.substr(0, colon));
}

// Time-outs from 1 ms to a day; anything else (NaN, negative, huge) is clamped into that range.
long TimeoutMilliseconds(double seconds) {
  // Written as a negated comparison so that NaN lands here too. The result is at least 1, because
  // libcurl does not take 0 as an immediate time-out; 2.5 seconds gives 2500.
  if (!(seconds > 0.001)) return 1;
  return static_cast<long>(std::min(seconds, 86400.0) * 1000);
}

// libcurl's global state (and with it OpenSSL's) lives from the first request to the end of the
// program and is released at exit, after the worker pool has stopped.
class CurlLibrary {
 public:
  static CurlLibrary& Shared() {
    // A function-local static is initialised once even when several threads arrive together, so
    // Perform can be the first caller on any thread.
    static CurlLibrary library;
    return library;
  }
  ~CurlLibrary() { curl_global_cleanup(); }

 private:
  CurlLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void GlobalInit() { CurlLibrary::Shared(); }

// A file:// address read here rather than by libcurl, whose open would wait forever on a FIFO:
// only a regular file, opened without blocking, at most MaxResponseBytes.
HttpResponse ReadFileUrl(const HttpRequest& request) {
  HttpResponse response;
  CURLU* parts = curl_url();
  char* path = nullptr;
  // CURLU_URLDECODE turns escapes such as %20 in the path back into the characters of the file
  // name.
  bool parsed = parts != nullptr && curl_url_set(parts, CURLUPART_URL, request.Url.c_str(), CURLU_ALLOW_SPACE) == CURLUE_OK &&
                curl_url_get(parts, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK;
  char* host = nullptr;
  if (parsed && curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr && *host != 0 &&
      std::string(host) != "localhost") {
    parsed = false;  // file://otherhost/... is not a local file
  }
  // Copied into a string here because the buffer is freed just below. Both curl_free and
  // curl_url_cleanup accept null, so a failed parse takes the same way out.
  std::string file = parsed && path != nullptr ? path : "";
  curl_free(host);
  curl_free(path);
  curl_url_cleanup(parts);
  if (file.empty() || file.find('\0') != std::string::npos) {
    response.Error = HttpError::InvalidUrl;
    response.ErrorMessage = "not a local file address";
    return response;
  }
  StorageValue<std::string> bytes = AtomicFile::Read(file, request.MaxResponseBytes);
  if (!bytes.IsOk()) {
    // The Corrupt kind is taken to mean that the file passed the size cap; any other failed read
    // is reported as Network.
    bool tooLarge = bytes.Status.Kind == StorageErrorKind::Corrupt;
    response.Error = tooLarge ? HttpError::TooLarge : HttpError::Network;
    response.ErrorMessage = tooLarge ? "response larger than " + std::to_string(request.MaxResponseBytes) + " bytes"
                                     : bytes.Status.Message;
    return response;
  }
  response.Status = 200;
  response.Body = std::move(bytes.Value);
  return response;
}

// What the libcurl callbacks get as their user pointer. It only borrows its pointers and lives on
// Perform's stack, which is enough because the callbacks run while Perform is inside RunTransfer.
struct Transfer {
  const HttpRequest* Request;
  HttpResponse* Response;
  const std::atomic<bool>* Cancelled;
  const std::function<void(uint64_t, uint64_t)>* Progress;
  bool TooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  // Checked before appending, so the body never grows past the cap: with a cap of 100 and 90 bytes
  // held, a chunk of 10 is taken and one of 11 is refused.
  if (transfer->Response->Body.size() + bytes > transfer->Request->MaxResponseBytes) {
    transfer->TooLarge = true;
    return 0;  // makes libcurl stop with a write error
  }
  transfer->Response->Body.append(data, bytes);
  return bytes;
}

// libcurl calls this once for each complete header line, line ending included. The blank line that
// closes the headers has no colon and no "HTTP/" prefix, so it is ignored.
size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  std::string line(data, bytes);
  size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = Lowercase(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    size_t first = value.find_first_not_of(" \t");
    size_t last = value.find_last_not_of(" \t\r\n");
    // For " text/html\r\n" first is 1 and last is 9, which keeps the 9 characters of "text/html".
    // A blank value finds no first character and is stored as "".
    value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
    transfer->Response->Headers.emplace_back(std::move(name), std::move(value));
  } else if (line.rfind("HTTP/", 0) == 0) {
    transfer->Response->Headers.clear();  // a new response (after a redirect) starts over
  }
  return bytes;
}

int OnTransferProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  // libcurl then ends the transfer with CURLE_ABORTED_BY_CALLBACK, the code RunTransfer also uses,
  // so Perform reports both ways of stopping as Cancelled.
  if (transfer->Cancelled && transfer->Cancelled->load()) return 1;  // aborts the transfer
  if (transfer->Progress && *transfer->Progress && received > 0) {
    (*transfer->Progress)(static_cast<uint64_t>(received), static_cast<uint64_t>(total));
  }
  return 0;
}

// How often a running transfer looks at its cancel flag while it waits on the network. libcurl's
// own progress calls can be a second apart while it connects, which held up quitting the game.
constexpr int CancelCheckMilliseconds = 20;

// Runs one transfer to its end, or until `cancelled` is set (then CURLE_ABORTED_BY_CALLBACK).
CURLcode RunTransfer(CURL* curl, const std::atomic<bool>* cancelled) {
  // The multi interface hands control back between steps, which lets this loop look at the cancel
  // flag itself.
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
  CURLcode code = CURLE_OK;
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
    curl_multi_cleanup(multi);
    return CURLE_OUT_OF_MEMORY;
  }
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int left = 0;
      // The transfer's own result comes only in its DONE message; curl_multi_perform's return
      // value tells about the multi handle alone.
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) code = message->data.result;
      }
      break;
    }
    // Tested after the running count, so a transfer that has just finished keeps its real result
    // even if it was cancelled meanwhile.
    if (cancelled != nullptr && cancelled->load()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Returns early when there is network activity, so the interval bounds the idle wait and does
    // not slow down a busy transfer.
    if (curl_multi_poll(multi, nullptr, 0, CancelCheckMilliseconds, nullptr) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
  }
  // The easy handle has to leave the multi handle before either is cleaned up. Perform still owns
  // it and reads the status from it afterwards.
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  return code;
}

// The worker pool: requests wait in a queue; the pool stops and joins when the program ends,
// cancelling whatever still runs.
class WorkerPool {
 public:
  static WorkerPool& Shared() {
    // The library first, so it is released after the pool's threads are joined.
    GlobalInit();
    static WorkerPool pool;
    return pool;
  }

  void Run(std::function<void()> job, std::shared_ptr<HttpRequestHandle::State> state) {
    std::lock_guard lock(_mutex);
    // The threads start with the first request, so a program that sends none creates none.
    if (_threads.empty()) {
      for (int i = 0; i < WorkerCount; ++i) _threads.emplace_back([this] { Work(); });
    }
    _jobs.push_back({std::move(job), std::move(state)});
    _wake.notify_one();
  }

  size_t Active() {
    std::lock_guard lock(_mutex);
    return _jobs.size() + _running;
  }

  // Queued jobs are dropped without running, and running ones see their cancel flag and end early.
  // The joins come after the lock is released, because a worker needs the mutex to finish its job.
  ~WorkerPool() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
      for (auto& job : _jobs) job.State->Cancelled = true;
      for (auto& state : _runningStates) state->Cancelled = true;
      _jobs.clear();
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
  }

 private:
  struct Job {
    std::function<void()> Run;
    std::shared_ptr<HttpRequestHandle::State> State;
  };

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        // Stopping is tested before the queue, so a woken worker never takes another job at
        // shutdown.
        if (_stopping) return;
        job = std::move(_jobs.front());
        _jobs.pop_front();
        ++_running;
        _runningStates.push_back(job.State);
      }
      // Runs without the lock, so a long transfer does not block the other workers, Run or Active.
      job.Run();
      {
        std::lock_guard lock(_mutex);
        --_running;
        _runningStates.erase(std::find(_runningStates.begin(), _runningStates.end(), job.State));
      }
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  // The states of jobs now being run, kept so the destructor can cancel them; each is added and
  // removed under the mutex.
  std::vector<std::shared_ptr<HttpRequestHandle::State>> _runningStates;
  std::vector<std::thread> _threads;
  size_t _running = 0;
  bool _stopping = false;
};
}  // namespace

const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return "None";
    case HttpError::InvalidUrl: return "InvalidUrl";
    case HttpError::UnsupportedScheme: return "UnsupportedScheme";
    case HttpError::Timeout: return "Timeout";
    case HttpError::Network: return "Network";
    case HttpError::TooLarge: return "TooLarge";
    case HttpError::Cancelled: return "Cancelled";
  }
  return "Unknown";
}

std::string HttpResponse::Header(const std::string& lowercaseName) const {
  for (const auto& [name, value] : Headers) {
    if (name == lowercaseName) return value;
  }
  return "";
}

// Only sets a flag: the worker polls it during the transfer, and the posted callbacks test it
// again before they call out.
void HttpRequestHandle::Cancel() {
  if (_state) _state->Cancelled = true;
}

bool HttpRequestHandle::IsDone() const { return _state && (_state->Done.load() || _state->Cancelled.load()); }

bool HttpClient::IsSupportedUrl(const std::string& url) {
  std::string scheme = SchemeOf(url);
  return scheme == "http" || scheme == "https" || scheme == "file";
}

std::string HttpClient::RedactUrl(const std::string& url) {
  std::string result = url.substr(0, url.find_first_of("?#"));
  size_t start = result.find("://");
  if (start == std::string::npos) return result;
  start += 3;
  size_t pathStart = result.find('/', start);
  // The search for '@' ends at the first slash of the path, so an '@' inside the path stays. After
  // the scheme, user:pass@host/a?b=1 becomes host/a.
  size_t at = result.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
  if (at != std::string::npos && at >= start) result.erase(start, at + 1 - start);
  return result;
}

HttpResponse HttpClient::Perform(const HttpRequest& request, const std::atomic<bool>* cancelled,
                                 const std::function<void(uint64_t, uint64_t)>& progress) {
  HttpResponse response;
  if (request.Url.empty() || SchemeOf(request.Url).empty()) {
    response.Error = HttpError::InvalidUrl;
    response.ErrorMessage = "not a URL";
    return response;
  }
  std::string scheme = SchemeOf(request.Url);
  if (!IsSupportedUrl(request.Url)) {
    response.Error = HttpError::UnsupportedScheme;
    response.ErrorMessage = "unsupported scheme " + scheme;
    return response;
  }
  if (request.Method != "GET" && request.Method != "POST") {
    response.Error = HttpError::InvalidUrl;
    response.ErrorMessage = "unsupported method " + request.Method;
    return response;
  }
  // File reads leave here, before any curl handle exists, so the time-outs, headers, cancel flag
  // and progress below concern web requests alone.
  if (scheme == "file") {
    if (request.Method != "GET") {
      response.Error = HttpError::InvalidUrl;
      response.ErrorMessage = "a file address can only be read";
      return response;
    }
    return ReadFileUrl(request);
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.Error = HttpError::Network;
    response.ErrorMessage = "libcurl could not start";
    return response;
  }
  Transfer transfer{&request, &response, cancelled, &progress};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.Headers) {
    std::string line = name + ": " + value;
    // curl_slist_append copies the text, so the temporary line may go; the list itself must last
    // until the transfer has ended.
    headers = curl_slist_append(headers, line.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.FollowRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for time-outs, which would not work with transfers on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, TimeoutMilliseconds(request.TimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMilliseconds(request.ConnectTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Without this libcurl never calls the progress function.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  if (request.LowSpeedBytesPerSecond > 0 && request.LowSpeedSeconds > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.LowSpeedBytesPerSecond);
    // libcurl takes whole seconds here and treats 0 as no limit, so 0.5 is raised to 1 while 2.9
    // becomes 2.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::min(request.LowSpeedSeconds, 86400.0))));
  }
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.Method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the request must stay unchanged during the
    // transfer. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
  }

  CURLcode code = RunTransfer(curl, cancelled);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* redirect = nullptr;
  if (!request.FollowRedirects && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect) {
    // The string belongs to the curl handle, so it is copied before the cleanup below.
    response.RedirectUrl = redirect;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (code == CURLE_OK) {
    response.Status = scheme == "file" ? 200 : status;
    return response;
  }
  // A failed transfer gives no partial body, though the status and any headers received so far are
  // kept.
  response.Body.clear();
  response.Status = status;
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    response.Error = HttpError::Cancelled;
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    response.Error = HttpError::Timeout;
  } else if (transfer.TooLarge) {
    response.Error = HttpError::TooLarge;
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    response.Error = HttpError::UnsupportedScheme;
  } else if (code == CURLE_URL_MALFORMAT) {
    response.Error = HttpError::InvalidUrl;
  } else {
    response.Error = HttpError::Network;
  }
  // The error buffer holds the more specific text when libcurl filled it; otherwise the general
  // text for the code is used.
  response.ErrorMessage = errorText[0] != 0 ? errorText : curl_easy_strerror(code);
  if (transfer.TooLarge) response.ErrorMessage = "response larger than " + std::to_string(request.MaxResponseBytes) + " bytes";
  return response;
}

HttpRequestHandle HttpClient::Send(HttpRequest request, Callback done) {
  auto state = std::make_shared<HttpRequestHandle::State>();
  MainThreadQueue::Install();
  auto progress = std::move(request.OnProgress);
  auto job = [state, request = std::move(request), done = std::move(done), progress]() mutable {
    std::function<void(uint64_t, uint64_t)> report;
    if (progress) {
      report = [state, progress](uint64_t received, uint64_t total) {
        // One report in the queue at a time; later figures replace skipped ones.
        if (state->ProgressQueued.exchange(true)) return;
        MainThreadQueue::Post([state, progress, received, total] {
          // Cleared before the callback, so a report arriving while it runs can queue the next
          // one.
          state->ProgressQueued = false;
          if (!state->Cancelled && !state->Done) progress(received, total);
        });
      };
    }
    HttpResponse response = Perform(request, &state->Cancelled, report);
    // Posted even when the transfer was cancelled; the test inside runs on the main thread, so a
    // Cancel made there before this point still stops the callback.
    MainThreadQueue::Post([state, done = std::move(done), response = std::move(response)] {
      if (state->Cancelled) return;
      // Set before the callback, so the handle already counts as done inside it.
      state->Done = true;
      if (done) done(response);
    });
  };
  WorkerPool::Shared().Run(std::move(job), state);
  return HttpRequestHandle(state);
}

// A request stops counting when its worker is finished with it, which can be before its callback
// has run.
size_t HttpClient::ActiveCount() { return WorkerPool::Shared().Active(); }
