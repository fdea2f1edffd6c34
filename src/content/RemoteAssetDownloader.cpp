/*
 * Drives content delivery from the main thread: set-up, catalogue check, then the download of
 * missing entries, with each outcome announced as an event. The worker thread touches only a
 * shared state object, its own copy of the entry list, the cancel flag and the delivery, while
 * PreDownload polls that state frame by frame. ContentDeliveryInitialize has to come first,
 * because it configures the delivery that the other steps call. The worker must be joined before
 * the delivery goes away, which is why both teardown paths go through StopWorker.
 */
#include "content/RemoteAssetDownloader.h"

#include "content/LoadRemoteEvent.h"
#include "runtime/Base64.h"
#include "runtime/Log.h"
#include <chrono>

namespace {
double SecondsSinceStart() {
  // Set on the first call, so a single value means little; callers subtract two of them.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a finished pre-download hands back to the main thread.
struct DownloadState {
  // Shared by worker and main thread. Error is a plain string, so the main thread may read it only
  // after it has seen Finished true; the atomic store makes the earlier write visible.
  std::atomic<double> Fraction{0};
  std::atomic<bool> Finished{false};
  std::string Error;  // written before Finished
};
}  // namespace

// Copies just the base and the labels. A std::thread cannot be copied, and the delivery's request
// callback is bound to the other object, so a copy needs its own ContentDeliveryInitialize.
RemoteAssetDownloader::RemoteAssetDownloader(const RemoteAssetDownloader& other)
    : PersistentSingleton<RemoteAssetDownloader>(other),
      _preloadLable(other._preloadLable),
      _contentLabelList(other._contentLabelList) {}

RemoteAssetDownloader::~RemoteAssetDownloader() { StopWorker(); }

void RemoteAssetDownloader::OnDestroy() {
  StopWorker();
  PersistentSingleton<RemoteAssetDownloader>::OnDestroy();
}

// Blocks until a running download returns. The flag is replaced after the join, so the next
// download starts uncancelled; calling this with no worker is harmless.
void RemoteAssetDownloader::StopWorker() {
  _cancel->store(true);
  if (_worker.joinable()) _worker.join();
  _cancel = std::make_shared<std::atomic<bool>>(false);
}

bool RemoteAssetDownloader::ContentDeliveryInitialize(const ContentSettings& settings) {
  _bucketAccessToken = settings.Token;
  _timeoutSeconds = settings.TimeoutSeconds;
  ContentDeliveryOptions options;
  options.BaseUrl = settings.BaseUrl;
  options.CacheFolder = settings.CacheFolder;
  options.TimeoutSeconds = settings.TimeoutSeconds;
  options.ConnectTimeoutSeconds = settings.ConnectTimeoutSeconds;
  options.LowSpeedSeconds = settings.LowSpeedSeconds;
  // Holds a bare `this`, so the callback may run only while this downloader exists.
  options.Decorate = [this](HttpRequest& request) { AddPrivateToken(request); };
  std::string problem = _delivery.Initialize(std::move(options));
  if (!problem.empty()) {
    Log::Error("Downloader: content delivery cannot start: {}", problem);
    return false;
  }
  return true;
}

void RemoteAssetDownloader::AddPrivateToken(HttpRequest& request) const {
  request.TimeoutSeconds = _timeoutSeconds;
  if (_bucketAccessToken.empty()) return;
  request.Headers.emplace_back("Authorization", "Basic " + Base64::Encode(":" + _bucketAccessToken));
}

bool RemoteAssetDownloader::StartCatalog() {
  std::string problem = _delivery.StartCatalog();
  if (!problem.empty()) {
    Log::Error("Downloader: the content catalogue did not start: {}", problem);
    return false;
  }
  return true;
}

Routine RemoteAssetDownloader::PreDownload() {
  if (!_delivery.HasCatalog()) {
    Log::Error("Downloader: Predownload status Failed: no content catalogue");
    LoadRemoteEvent::Trigger(LoadRemoteEventType::EndDownloadingFail);
    co_return;
  }
  // Counts what is still to fetch; 0 ends the routine as a success without starting a thread.
  uint64_t size = _delivery.GetDownloadSize(_preloadLable);
  Log::Info("Downloader: Predownload size {}", size);
  if (size == 0) {
    Log::Info("Downloader: Predownload cached already");
    LoadRemoteEvent::Trigger(LoadRemoteEventType::EndDownloadingSuccess);
    co_return;
  }
  if (_preDownloading) {
    // The running one raises the events every listener waits for.
    Log::Warning("Downloader: a pre-download is already running");
    co_return;
  }
  _preDownloading = true;
  // Cleared however this routine ends, also when its owner stops it half way.
  struct RunningFlag {
    // Refers to a member of the downloader, so this routine must be finished or destroyed before
    // the downloader is.
    bool& Flag;
    ~RunningFlag() { Flag = false; }
  } running{_preDownloading};
  LoadRemoteEvent::Trigger(LoadRemoteEventType::HasUpdate);
  LoadRemoteEvent::Trigger(LoadRemoteEventType::StartDownloading);
  double reported = 0;
  auto report = [&reported](double p) {
    // Reports only growth of more than a tenth over the last report, which limits log lines and
    // events. After 0.50 the next must exceed 0.55; after 0.95 it would have to exceed 1.045, so
    // listeners must take completion from the end event, not from a fraction of 1.
    if (reported * 1.1 < p) {
      reported = p;
      Log::Info("Downloader: Predownload progress {}", reported);
      LoadRemoteEvent::Trigger(LoadRemoteEventType::ProcessDownloading);
    }
  };
  // Assigning to a std::thread that is still joinable ends the program, so any earlier worker is
  // joined first.
  StopWorker();
  auto state = std::make_shared<DownloadState>();
  std::vector<ContentCatalogEntry> entries = _delivery.MissingEntries(_preloadLable);
  if (_delivery.IsLocal()) {
    // The installed pack is a local copy: done within the frame, so runs are repeatable.
    state->Error = _delivery.Download(entries, report);
    state->Finished = true;
  } else {
    // The worker keeps its own reference to this flag, because StopWorker later puts a new one in
    // the member.
    std::shared_ptr<std::atomic<bool>> cancel = _cancel;
    const ContentDelivery* delivery = &_delivery;
    _worker = std::thread([state, entries, cancel, delivery] {
      std::string error = delivery->Download(entries, [state](double p) { state->Fraction = p; }, cancel.get());
      state->Error = std::move(error);
      state->Finished = true;
    });
  }
  // Skipped altogether for a local pack, whose Finished is already true here.
  while (!state->Finished.load()) {
    co_await NextFrame();
    report(state->Fraction.load());
  }
  if (_worker.joinable()) _worker.join();
  bool ok = state->Error.empty();
  Log::Info("Downloader: Predownload status {}", ok ? "Succeeded" : "Failed");
  if (!ok) Log::Error("Downloader: Predownload error: {}", state->Error);
  LoadRemoteEvent::Trigger(ok ? LoadRemoteEventType::EndDownloadingSuccess : LoadRemoteEventType::EndDownloadingFail);
}

Routine RemoteAssetDownloader::CheckUpdate() {
  Log::Info("Downloader: Start check catalog.");
  double started = SecondsSinceStart();
  LoadRemoteEvent::Trigger(LoadRemoteEventType::StartCheckingUpdate);
  bool hasUpdate = false;
  std::string error = _delivery.CheckForCatalogUpdates(hasUpdate);
  Log::Info("Downloader: Check catalog status [ {} ] in [ {} ] seconds", error.empty() ? "Succeeded" : "Failed",
            SecondsSinceStart() - started);
  if (!error.empty()) {
    Log::Error("CheckForCatalogUpdates Error\n{}", error);
    LoadRemoteEvent::Trigger(LoadRemoteEventType::NetworkTimeout);
    co_return;
  }
  if (!hasUpdate) {
    Log::Info("Downloader: No need update catalogs");
    LoadRemoteEvent::Trigger(LoadRemoteEventType::EndCheckingUpdate);
    co_return;
  }
  // Gives listeners and the screen a frame between the check and the catalogue update.
  co_await NextFrame();
  error = _delivery.UpdateCatalogs();
  if (!error.empty()) {
    Log::Error("UpdateCatalogs Error\n{}", error);
    LoadRemoteEvent::Trigger(LoadRemoteEventType::NetworkTimeout);
    co_return;
  }
  Log::Info("Downloader: UpdateCatalogs Success, count: 1");
  // HasUpdate comes before EndCheckingUpdate, so a listener knows the answer by the time the check
  // ends. The failure paths raise NetworkTimeout and no EndCheckingUpdate.
  LoadRemoteEvent::Trigger(LoadRemoteEventType::HasUpdate);
  LoadRemoteEvent::Trigger(LoadRemoteEventType::EndCheckingUpdate);
}

void RemoteAssetDownloader::ClearCache() {
  Log::Info("Downloader: Clear downloaded content cache");
  bool ok = _delivery.ClearCache(_contentLabelList);
  Log::Info("Downloader: Clear downloaded content cache completed, status: {}", ok ? "Succeeded" : "Failed");
}
