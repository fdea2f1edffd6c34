// RemoteAssetDownloader: connects the content catalogue to its delivery address, checks for a
// newer catalogue, downloads the content labelled "Preload" and reports each step as a
// LoadRemoteEvent with its log line. A persistent singleton (from the loading scene on). Every
// request passes through AddPrivateToken; the token is kept here only and never logged.
// The pre-download runs on a worker thread; its progress is read once per frame on the main
// thread, where every event is raised.
#pragma once

#include "common/PersistentSingleton.h"
#include "content/ContentDelivery.h"
#include "content/ContentSettings.h"
#include "runtime/Routine.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class RemoteAssetDownloader : public PersistentSingleton<RemoteAssetDownloader> {
 public:
  RemoteAssetDownloader() = default;
  RemoteAssetDownloader(const RemoteAssetDownloader& other);
  ~RemoteAssetDownloader() override;

  // Sets up the delivery from the settings and installs AddPrivateToken. False (logged) when the
  // address or the cache folder cannot be used.
  bool ContentDeliveryInitialize(const ContentSettings& settings);
  // Time-out and "Authorization: Basic" + Base64(":" + token) (nothing when there is no token).
  void AddPrivateToken(HttpRequest& request) const;
  // Starts the catalogue (cached one, or fetched); false (logged) when there is none.
  bool StartCatalog();

  Routine PreDownload();
  Routine CheckUpdate();
  void ClearCache();

  ContentDelivery& Delivery() { return _delivery; }
  const ContentDelivery& Delivery() const { return _delivery; }

  void OnDestroy() override;

  std::string _preloadLable = "Preload";
  std::vector<std::string> _contentLabelList = {"Piece", "Block", "LevelGroup-Daily"};

 private:
  void StopWorker();

  std::string _bucketAccessToken;
  double _timeoutSeconds = 5;
  bool _preDownloading = false;
  ContentDelivery _delivery;
  std::thread _worker;
  std::shared_ptr<std::atomic<bool>> _cancel = std::make_shared<std::atomic<bool>>(false);
};
