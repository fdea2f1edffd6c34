/*
 * Keeps a cache folder filled with the files a catalogue lists, fetched from one base address.
 * Initialize must succeed first; StartCatalog then takes the cached catalogue or fetches one, and
 * the calls that work by label depend on it. MissingEntries finds what the cache lacks, Download
 * fetches and stores it, and ReadAsset returns the bytes. Size and SHA-256 from the catalogue are
 * checked both before a file is stored and when it is read back. Network reads go through Fetch,
 * which applies the redirect rules, and failures come back as text, with an empty string for
 * success.
 */
#include "content/ContentDelivery.h"

#include "content/ContentSettings.h"
#include "runtime/AtomicFile.h"
#include "runtime/Sha256.h"

#include <fmt/format.h>

namespace {
std::string Lowercase(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string SchemeOf(const std::string& url) {
  size_t colon = url.find("://");
  return colon == std::string::npos ? "" : Lowercase(url.substr(0, colon));
}

// "host:port" of an address, lowercased ("" for file://).
std::string AuthorityOf(const std::string& url) {
  size_t start = url.find("://");
  if (start == std::string::npos) return "";
  start += 3;
  // The authority ends at the first '/', '?' or '#'. A port is part of the compared text, so the
  // same host with and without a written port counts as two different ones.
  size_t end = url.find_first_of("/?#", start);
  return Lowercase(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// Separates a request that failed in transport from one that was answered with an unwanted status.
// The address goes through RedactUrl because these messages are passed on to callers.
std::string Describe(const HttpResponse& response, const std::string& url) {
  std::string where = HttpClient::RedactUrl(url);
  if (response.Error != HttpError::None) {
    return fmt::format("{}: {} ({})", where, HttpErrorName(response.Error), response.ErrorMessage);
  }
  return fmt::format("{}: HTTP status {}", where, response.Status);
}
}  // namespace

std::string ContentDelivery::Initialize(ContentDeliveryOptions options) {
  // Cleared first, so that after a failed second call the catalogue and download calls refuse to
  // run instead of using the earlier options.
  _initialized = false;
  if (std::string problem = ContentSettings::CheckBaseUrl(options.BaseUrl); !problem.empty()) return problem;
  if (options.CacheFolder.empty()) return "no cache folder (set content_cache_dir)";
  std::error_code created;
  std::filesystem::create_directories(options.CacheFolder, created);
  std::error_code error;
  // What counts is whether the folder is there now, not whether the call above created it. Its
  // error is kept only to explain a failure.
  if (!std::filesystem::is_directory(options.CacheFolder, error)) {
    const std::string reason = created ? created.message() : "it is not a folder";
    return "cannot use the cache folder " + options.CacheFolder.string() + " (" + reason + ")";
  }
  while (!options.BaseUrl.empty() && options.BaseUrl.back() == '/') options.BaseUrl.pop_back();
  _options = std::move(options);
  _initialized = true;
  return "";
}

bool ContentDelivery::IsLocal() const { return SchemeOf(_options.BaseUrl) == "file"; }

// Follows redirects itself, one request per hop, so that each new address can be checked before it
// is used. The hop that reaches the limit is still requested and only a further redirect from it
// fails, so at most MaxRedirects + 1 requests are sent.
HttpResponse ContentDelivery::Fetch(const std::string& url, size_t maxBytes, const std::atomic<bool>* cancelled,
                                    const std::function<void(uint64_t, uint64_t)>& progress) const {
  const std::string scheme = SchemeOf(url);
  const std::string home = AuthorityOf(_options.BaseUrl);
  std::string current = url;
  for (int hop = 0;; ++hop) {
    HttpRequest request;
    request.Url = current;
    // Must stay off: a client that followed redirects itself would skip the scheme check and the
    // choice of which hosts get the decorated request.
    request.FollowRedirects = false;
    request.MaxResponseBytes = maxBytes;
    // The token goes to the content host only; a redirect elsewhere gets a plain request.
    if (_options.Decorate && AuthorityOf(current) == home) _options.Decorate(request);
    // The time limits are set on each hop's request, so a chain of redirects can take longer than
    // one timeout.
    request.TimeoutSeconds = _options.TimeoutSeconds;
    request.ConnectTimeoutSeconds = _options.ConnectTimeoutSeconds;
    request.LowSpeedBytesPerSecond = 1;
    request.LowSpeedSeconds = _options.LowSpeedSeconds;
    HttpResponse response = HttpClient::Perform(request, cancelled, progress);
    // Anything outside 300 to 399 ends the loop, including 404 or 500; the caller judges the
    // status.
    if (response.Error != HttpError::None || response.Status < 300 || response.Status >= 400) return response;
    // A 3xx answer without a target, such as 304, has nowhere to go and is returned as it is.
    if (response.RedirectUrl.empty()) return response;
    if (hop >= MaxRedirects) {
      response.Error = HttpError::Network;
      response.ErrorMessage = "too many redirects";
      return response;
    }
    // Compared with the scheme of the first address, so a chain begun on https cannot move to http
    // or file. The rule works both ways: http to https is refused as well.
    if (SchemeOf(response.RedirectUrl) != scheme) {
      HttpResponse refused;
      refused.Error = HttpError::UnsupportedScheme;
      refused.ErrorMessage = "redirect to another scheme refused";
      return refused;
    }
    current = response.RedirectUrl;
  }
}

std::string ContentDelivery::FetchText(std::string_view fileName, size_t maxBytes, std::string& text) const {
  // Initialize has removed trailing slashes from the base address, so exactly one separates it
  // from the name.
  std::string url = _options.BaseUrl + "/" + std::string(fileName);
  HttpResponse response = Fetch(url, maxBytes);
  if (!response.IsOk()) return Describe(response, url);
  text = std::move(response.Body);
  return "";
}

std::string ContentDelivery::StartCatalog() {
  if (!_initialized) return "content delivery is not set up";
  // The installed pack is read afresh: a new game version brings its own catalogue.
  if (IsLocal()) return UpdateCatalogs();
  auto cached = AtomicFile::Read(_options.CacheFolder / ContentCatalog::FileName, ContentCatalog::MaxCatalogBytes);
  auto cachedHash = AtomicFile::Read(_options.CacheFolder / ContentCatalog::HashFileName, 256);
  if (cached.IsOk() && cachedHash.IsOk()) {
    ContentCatalog catalog;
    // Keeps the text before the first space or line end. When there is none, find_first_of gives
    // npos and substr keeps the whole text.
    std::string hash = cachedHash.Value.substr(0, cachedHash.Value.find_first_of(" \r\n"));
    // A damaged or mismatched pair fails here and falls through to a fresh download, so a bad
    // cache costs a fetch and not an error.
    if (Sha256::OfBytes(cached.Value) == hash && ContentCatalog::Parse(cached.Value, catalog).empty()) {
      _catalog = std::move(catalog);
      _catalogHash = hash;
      _hasCatalog = true;
      return "";
    }
  }
  return UpdateCatalogs();
}

std::string ContentDelivery::CheckForCatalogUpdates(bool& hasUpdate) {
  hasUpdate = false;
  if (!_initialized) return "content delivery is not set up";
  std::string text;
  if (std::string error = FetchText(ContentCatalog::HashFileName, 256, text); !error.empty()) return error;
  std::string hash = text.substr(0, text.find_first_of(" \r\n"));
  if (!Sha256::IsDigestText(hash)) return std::string(ContentCatalog::HashFileName) + ": not a SHA-256 digest";
  // With no catalogue in memory, any valid digest counts as an update. This call only compares; it
  // stores nothing.
  hasUpdate = !_hasCatalog || hash != _catalogHash;
  return "";
}

// The members change only after the new catalogue has been fetched, matched to its digest, parsed
// and cached. Any earlier failure leaves the catalogue in memory as it was.
std::string ContentDelivery::UpdateCatalogs() {
  if (!_initialized) return "content delivery is not set up";
  std::string hashText;
  if (std::string error = FetchText(ContentCatalog::HashFileName, 256, hashText); !error.empty()) return error;
  std::string hash = hashText.substr(0, hashText.find_first_of(" \r\n"));
  if (!Sha256::IsDigestText(hash)) return std::string(ContentCatalog::HashFileName) + ": not a SHA-256 digest";
  std::string text;
  if (std::string error = FetchText(ContentCatalog::FileName, ContentCatalog::MaxCatalogBytes, text); !error.empty()) {
    return error;
  }
  // Also catches a host that published a new catalogue between the two fetches; a later call can
  // then get a matching pair.
  if (Sha256::OfBytes(text) != hash) {
    return std::string(ContentCatalog::FileName) + ": does not match " + std::string(ContentCatalog::HashFileName);
  }
  ContentCatalog catalog;
  if (std::string error = ContentCatalog::Parse(text, catalog); !error.empty()) {
    return std::string(ContentCatalog::FileName) + ": " + error;
  }
  // The catalogue goes first and its digest last. If the work stops in between, the new text lies
  // beside the old digest, StartCatalog sees the mismatch and fetches both again.
  StorageResult written = AtomicFile::Write(_options.CacheFolder / ContentCatalog::FileName, text, false);
  if (written.IsOk()) written = AtomicFile::Write(_options.CacheFolder / ContentCatalog::HashFileName, hash + "\n", false);
  if (!written.IsOk()) return "cannot cache the catalogue: " + written.Message;
  _catalog = std::move(catalog);
  _catalogHash = hash;
  _hasCatalog = true;
  return "";
}

bool ContentDelivery::IsCachedAndValid(const ContentCatalogEntry& entry) const {
  std::filesystem::path file = _options.CacheFolder / entry.File;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  // Comparing sizes first avoids hashing a file that cannot match. The error is read after the
  // call that sets it, as || evaluates from left to right.
  if (std::filesystem::file_size(file, error) != entry.Size || error) return false;
  std::optional<std::string> digest = Sha256::OfFile(file);
  return digest && *digest == entry.Sha256;
}

// Returns copies, so the list stays usable after an update replaces the catalogue. Each call
// hashes the cached files whose size matches, which can take time for a large label.
std::vector<ContentCatalogEntry> ContentDelivery::MissingEntries(std::string_view label) const {
  std::vector<ContentCatalogEntry> missing;
  for (const ContentCatalogEntry* entry : _catalog.WithLabel(label)) {
    if (!IsCachedAndValid(*entry)) missing.push_back(*entry);
  }
  return missing;
}

// Counts only what still has to be fetched: of files of 100, 200 and 300 bytes with the second one
// cached, the answer is 400.
uint64_t ContentDelivery::GetDownloadSize(std::string_view label) const {
  uint64_t total = 0;
  for (const ContentCatalogEntry& entry : MissingEntries(label)) total += entry.Size;
  return total;
}

// Stops at the first failure. Files already stored stay in the cache, so a new list from
// MissingEntries leaves them out and a retry carries on from there.
std::string ContentDelivery::Download(const std::vector<ContentCatalogEntry>& entries,
                                      const std::function<void(double)>& progress,
                                      const std::atomic<bool>* cancelled) const {
  if (!_initialized) return "content delivery is not set up";
  uint64_t total = 0;
  for (const auto& entry : entries) total += entry.Size;
  uint64_t done = 0;
  for (const ContentCatalogEntry& entry : entries) {
    // Checked again here: the entry may come from anywhere.
    std::string why;
    if (!ContentCatalog::IsAllowedFileName(entry.File, &why)) return "refused file name: " + why;
    std::string url = _options.BaseUrl + "/" + entry.File;
    auto report = [&](uint64_t received, uint64_t) {
      // With 400 bytes in total, 100 done and 50 received, this reports 0.375. The cap matters
      // because a body may run one byte past the size.
      if (progress && total > 0) progress(static_cast<double>(done + std::min<uint64_t>(received, entry.Size)) / total);
    };
    // One byte past the size is enough to tell an endless body.
    HttpResponse response = Fetch(url, static_cast<size_t>(entry.Size) + 1, cancelled, report);
    if (!response.IsOk()) return Describe(response, url);
    std::string type = Lowercase(response.Header("content-type"));
    // A sign-in or error page can arrive with a success status. Testing for it before the size
    // gives a message that says what really came.
    if (type.find("text/html") != std::string::npos && entry.File.find(".html") == std::string::npos) {
      return HttpClient::RedactUrl(url) + ": an HTML page came instead of the file";
    }
    if (response.Body.size() != entry.Size) {
      return fmt::format("{}: {} bytes instead of {}", HttpClient::RedactUrl(url), response.Body.size(), entry.Size);
    }
    if (Sha256::OfBytes(response.Body) != entry.Sha256) return HttpClient::RedactUrl(url) + ": SHA-256 does not match";
    StorageResult written = AtomicFile::Write(_options.CacheFolder / entry.File, response.Body, false);
    if (!written.IsOk()) return "cannot store " + entry.File + ": " + written.Message;
    done += entry.Size;
    if (progress && total > 0) progress(static_cast<double>(done) / total);
  }
  // Gives the final report even for an empty list or one of zero-byte files, where the calls above
  // are skipped.
  if (progress) progress(1.0);
  return "";
}

std::optional<std::string> ContentDelivery::ReadAsset(const ContentCatalogEntry& entry) const {
  if (!ContentCatalog::IsAllowedFileName(entry.File)) return std::nullopt;
  auto read = AtomicFile::Read(_options.CacheFolder / entry.File, ContentCatalog::MaxAssetBytes);
  // Checked on each read because the file may have changed on disk since it was stored. A missing
  // file and a changed one both give nullopt.
  if (!read.IsOk() || read.Value.size() != entry.Size || Sha256::OfBytes(read.Value) != entry.Sha256) return std::nullopt;
  return std::move(read.Value);
}

bool ContentDelivery::ClearCache(const std::vector<std::string>& labels) const {
  bool ok = true;
  for (const auto& entry : _catalog.Assets) {
    bool listed = false;
    // With no labels given nothing is listed, so nothing is removed.
    for (const auto& label : labels) listed = listed || entry.HasLabel(label);
    if (!listed || !ContentCatalog::IsAllowedFileName(entry.File)) continue;
    std::error_code error;
    // A file that is already gone is not an error for remove, so clearing twice still succeeds.
    // After a real failure the loop goes on with the remaining files and the answer is false.
    std::filesystem::remove(_options.CacheFolder / entry.File, error);
    ok = ok && !error;
  }
  return ok;
}
