// ContentDelivery: the content catalogue as a service — fetch and cache the catalogue, check for
// a newer one (through the small hash file), tell the bytes still missing for a label, download
// a label, read a downloaded asset, clear cached downloads. Assets go into the cache folder: each
// file is written under a temporary name, checked against its catalogue size and SHA-256 and only
// then renamed into place, so the cache holds the previous good file or the new verified one.
// Every request passes through the Decorate hook (the private token) unless a redirect led to
// another host; a redirect to another scheme, a non-2xx status, an HTML page, a wrong size or
// hash, a stall and an endless body all fail with a message that holds no token and no query.
// Blocking calls; DownloadLabel may run on a worker thread (it reads only what it is given).
#pragma once

#include "content/ContentCatalog.h"
#include "runtime/HttpClient.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ContentDeliveryOptions {
  std::string BaseUrl;  // file://, https:// or loopback http://, without trailing '/'
  std::filesystem::path CacheFolder;
  double TimeoutSeconds = 5;
  double ConnectTimeoutSeconds = 5;
  double LowSpeedSeconds = 5;
  // Applied to every request sent to the base address's own host.
  std::function<void(HttpRequest&)> Decorate;
};

class ContentDelivery {
 public:
  static constexpr int MaxRedirects = 5;

  // "" when the options can be used (address allowed, cache folder made), else why not.
  std::string Initialize(ContentDeliveryOptions options);
  bool IsInitialized() const { return _initialized; }
  // The base is a file:// folder (the installed pack).
  bool IsLocal() const;
  const ContentDeliveryOptions& Options() const { return _options; }

  // Takes the cached catalogue when there is a valid one, else fetches it. "" on success.
  std::string StartCatalog();
  const ContentCatalog& Catalog() const { return _catalog; }
  bool HasCatalog() const { return _hasCatalog; }

  // Compares the remote hash file with the cached one. "" on success (hasUpdate set).
  std::string CheckForCatalogUpdates(bool& hasUpdate);
  // Fetches catalog.json, checks it against the hash file, then caches both. "" on success.
  std::string UpdateCatalogs();

  // Bytes of the label's assets that are not in the cache as verified files.
  uint64_t GetDownloadSize(std::string_view label) const;
  // Entries of the label that are missing or stale in the cache.
  std::vector<ContentCatalogEntry> MissingEntries(std::string_view label) const;
  // Downloads the entries in order; `progress` gets the completed fraction 0..1 (any thread).
  // "" on success; on failure the failed file leaves nothing behind.
  std::string Download(const std::vector<ContentCatalogEntry>& entries, const std::function<void(double)>& progress,
                       const std::atomic<bool>* cancelled = nullptr) const;

  // The cached asset's bytes when its size and SHA-256 match the entry.
  std::optional<std::string> ReadAsset(const ContentCatalogEntry& entry) const;
  // Removes the cached files of the labels' assets; true when nothing failed.
  bool ClearCache(const std::vector<std::string>& labels) const;

  // One GET with the decoration, the time-outs and the redirect rules.
  HttpResponse Fetch(const std::string& url, size_t maxBytes, const std::atomic<bool>* cancelled = nullptr,
                     const std::function<void(uint64_t, uint64_t)>& progress = {}) const;

 private:
  std::string FetchText(std::string_view fileName, size_t maxBytes, std::string& text) const;
  bool IsCachedAndValid(const ContentCatalogEntry& entry) const;

  ContentDeliveryOptions _options;
  bool _initialized = false;
  ContentCatalog _catalog;
  bool _hasCatalog = false;
  std::string _catalogHash;
};
