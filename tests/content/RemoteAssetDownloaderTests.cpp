// Content delivery against a loopback server: the pre-download and catalogue-check events, the
// private token (and its absence after a redirect to another host), every way a download can go
// wrong leaving the cache clean, refused file names, and a sentinel token found in no output.
#include "content/ContentCatalog.h"
#include "content/ContentDelivery.h"
#include "content/ContentSettings.h"
#include "content/LoadRemoteEvent.h"
#include "content/RemoteAssetDownloader.h"
#include "runtime/EventBus.h"
#include "runtime/Log.h"
#include "runtime/Sha256.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <mutex>
#include <thread>

namespace {
constexpr const char* Sentinel = "sentinel-token-6d1f0c";
// Base64 of ":sentinel-token-6d1f0c".
constexpr const char* SentinelHeader = "Basic OnNlbnRpbmVsLXRva2VuLTZkMWYwYw==";

// A content server whose files and failure modes a test can change while it runs.
class FakeContentServer {
 public:
  FakeContentServer() {
    // The route takes names of one path segment. Each request is first noted with its
    // Authorization header, then answered by a handler set for that name, else by the stored file,
    // else with 404. Noting comes first so that failing requests are recorded as well.
    _server.Server().Get(R"(/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
      // Held while a custom handler runs, and std::mutex is not recursive, so a handler must not
      // call back into SetFile, SetHandler or Authorizations. Content providers run later, when
      // the response is written, and may sleep without blocking other requests on this lock.
      std::lock_guard lock(_mutex);
      std::string name = request.matches[1];
      _authorizations[name].push_back(request.get_header_value("Authorization"));
      if (auto custom = _handlers.find(name); custom != _handlers.end()) {
        custom->second(request, response);
        return;
      }
      auto file = _files.find(name);
      if (file == _files.end()) {
        response.status = 404;
        return;
      }
      response.set_content(file->second, "application/json");
    });
  }

  void SetFile(const std::string& name, const std::string& body) {
    std::lock_guard lock(_mutex);
    _files[name] = body;
  }
  // A handler hides the file of the same name and stays until another one replaces it, so SetFile
  // or Publish alone does not bring the file back.
  void SetHandler(const std::string& name, httplib::Server::Handler handler) {
    std::lock_guard lock(_mutex);
    _handlers[name] = std::move(handler);
  }
  // Publishes a catalogue of the given files (name -> body), with its hash file.
  ContentCatalog Publish(const std::map<std::string, std::string>& files, std::vector<std::string> labels = {"Preload", "Block"}) {
    ContentCatalog catalog;
    for (const auto& [name, body] : files) {
      SetFile(name, body);
      catalog.Assets.push_back({name, labels, name, body.size(), Sha256::OfBytes(body)});
    }
    // The digest is taken from the very text that is served, since any difference in formatting
    // would change it. The files are set one by one under separate locks, so call this while no
    // download is running.
    std::string text = catalog.ToJsonText();
    SetFile("catalog.json", text);
    SetFile("catalog.hash", Sha256::OfBytes(text) + "\n");
    return catalog;
  }
  std::vector<std::string> Authorizations(const std::string& name) {
    std::lock_guard lock(_mutex);
    // Returns a copy, so the caller reads it without the lock. A name that was never requested
    // gives an empty list, on which front() and back() must not be called.
    return _authorizations[name];
  }
  std::string BaseUrl() const { return _server.Url(""); }
  int Port() const { return _server.Port(); }

 private:
  std::mutex _mutex;
  std::map<std::string, std::string> _files;
  std::map<std::string, httplib::Server::Handler> _handlers;
  std::map<std::string, std::vector<std::string>> _authorizations;
  // Declared last and so destroyed first, while the mutex and the maps used by its route still
  // exist.
  LoopbackServer _server;
};

class RemoteAssetDownloaderTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    _downloader = Root().CreateChild("Downloader")->AddComponent<RemoteAssetDownloader>();
    _subscription = EventBus::Subscribe<LoadRemoteEvent>([this](const LoadRemoteEvent& e) { _events.push_back(e.EventType); });
  }
  void TearDown() override {
    _subscription.Unsubscribe();
    RuntimeTest::TearDown();
  }

  ContentSettings Settings() {
    ContentSettings settings;
    settings.BaseUrl = _server.BaseUrl();
    settings.Token = Sentinel;
    settings.CacheFolder = _cache.Path();
    settings.TimeoutSeconds = 1;
    settings.ConnectTimeoutSeconds = 1;
    settings.LowSpeedSeconds = 1;
    return settings;
  }
  void Start() {
    ASSERT_TRUE(_downloader->ContentDeliveryInitialize(Settings()));
    ASSERT_TRUE(_downloader->StartCatalog());
  }
  // Runs a routine of the downloader to its end.
  void RunToEnd(Routine routine) {
    RoutineId id = _downloader->StartRoutine(std::move(routine));
    // The sleep of at least 2 ms over 600 frames allows a minimum of 1.2 seconds, a little more
    // than the one-second timeouts in Settings; raising those means raising the frame count too.
    for (int frame = 0; frame < 600 && _downloader->IsRoutineRunning(id); ++frame) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(_downloader->IsRoutineRunning(id));
  }
  size_t CountOf(LoadRemoteEventType type) const { return std::count(_events.begin(), _events.end(), type); }
  // Every file of the cache folder.
  std::set<std::string> CacheFiles() const {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(_cache.Path())) names.insert(item.path().filename().string());
    return names;
  }

  FakeContentServer _server;
  TempDir _cache;
  RemoteAssetDownloader* _downloader = nullptr;
  Subscription _subscription;
  std::vector<LoadRemoteEventType> _events;
};
}  // namespace

TEST_F(RemoteAssetDownloaderTest, PreDownloadFetchesOnceAndThenHasNothingToDo) {
  _server.Publish({{"blocks.json", std::string(4000, 'b')}});
  Start();
  RunToEnd(_downloader->PreDownload());
  // Two fixed events, at least one progress report and the final result make four; the check also
  // guards the two indexed reads below.
  ASSERT_GE(_events.size(), 4u);
  EXPECT_EQ(_events[0], LoadRemoteEventType::HasUpdate);
  EXPECT_EQ(_events[1], LoadRemoteEventType::StartDownloading);
  // The first report comes for any fraction above 0 (0 x 1.1 = 0).
  EXPECT_GE(CountOf(LoadRemoteEventType::ProcessDownloading), 1u);
  EXPECT_EQ(_events.back(), LoadRemoteEventType::EndDownloadingSuccess);
  EXPECT_EQ(ReadFileText(_cache.Path() / "blocks.json"), std::string(4000, 'b'));

  _events.clear();
  // The file is now in the cache with the catalogued content, so neither HasUpdate nor
  // StartDownloading is expected again.
  RunToEnd(_downloader->PreDownload());
  EXPECT_EQ(_events, std::vector<LoadRemoteEventType>{LoadRemoteEventType::EndDownloadingSuccess});
}

TEST_F(RemoteAssetDownloaderTest, CheckUpdateFindsANewCatalogueAndTakesIt) {
  _server.Publish({{"blocks.json", "one"}});
  Start();
  RunToEnd(_downloader->CheckUpdate());
  EXPECT_EQ(_events, (std::vector<LoadRemoteEventType>{LoadRemoteEventType::StartCheckingUpdate,
                                                       LoadRemoteEventType::EndCheckingUpdate}));
  _events.clear();
  _server.Publish({{"blocks.json", "one"}, {"pieces.json", "two"}});
  RunToEnd(_downloader->CheckUpdate());
  EXPECT_EQ(_events, (std::vector<LoadRemoteEventType>{LoadRemoteEventType::StartCheckingUpdate, LoadRemoteEventType::HasUpdate,
                                                       LoadRemoteEventType::EndCheckingUpdate}));
  EXPECT_EQ(_downloader->Delivery().Catalog().Assets.size(), 2u);
  // Nothing has been downloaded yet, so both bodies count: 3 bytes for one and 3 for two.
  EXPECT_EQ(_downloader->Delivery().GetDownloadSize("Preload"), 6u);
}

TEST_F(RemoteAssetDownloaderTest, ACheckThatCannotReachTheServerEndsWithNetworkTimeout) {
  _server.Publish({{"blocks.json", "one"}});
  Start();
  // Set after Start, which needs a working catalogue. Only the hash file fails, and its status of
  // 500 is reported as NetworkTimeout although the server did reply.
  _server.SetHandler("catalog.hash", [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
  RunToEnd(_downloader->CheckUpdate());
  EXPECT_EQ(_events.back(), LoadRemoteEventType::NetworkTimeout);
}

TEST_F(RemoteAssetDownloaderTest, TheTokenGoesToTheContentHostButNotAfterARedirectToAnotherHost) {
  _server.Publish({{"blocks.json", "block data"}});
  Start();
  EXPECT_EQ(_server.Authorizations("catalog.json").front(), SentinelHeader);
  // Same port, other host name: a different host for the token rule.
  std::string elsewhere = "http://localhost:" + std::to_string(_server.Port()) + "/moved.json";
  _server.SetHandler("blocks.json", [elsewhere](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", elsewhere);
  });
  // The same bytes as the catalogue lists for blocks.json, so the redirected download passes its
  // hash check.
  _server.SetFile("moved.json", "block data");
  RunToEnd(_downloader->PreDownload());
  EXPECT_EQ(_events.back(), LoadRemoteEventType::EndDownloadingSuccess);
  EXPECT_EQ(_server.Authorizations("blocks.json").back(), SentinelHeader);
  ASSERT_EQ(_server.Authorizations("moved.json").size(), 1u);
  EXPECT_EQ(_server.Authorizations("moved.json").front(), "");
}

TEST_F(RemoteAssetDownloaderTest, EveryBrokenDownloadFailsAndLeavesTheCacheClean) {
  const std::string good = std::string(2000, 'g');
  const std::string fresh = std::string(2000, 'f');
  struct Case {
    const char* Name;
    httplib::Server::Handler Handler;
  };
  // The new catalogue expects 2000 bytes of f. The wrong-hash case keeps the size and type right,
  // so only the digest can give it away; the HTML case sends the exact bytes, so only the content
  // type can.
  std::vector<Case> cases = {
      {"401", [](const httplib::Request&, httplib::Response& r) { r.status = 401; }},
      {"500", [](const httplib::Request&, httplib::Response& r) { r.status = 500; }},
      {"wrong hash", [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(2000, 'x'), "application/json"); }},
      {"HTML page", [fresh](const httplib::Request&, httplib::Response& r) { r.set_content(fresh, "text/html"); }},
      {"truncated",
       [](const httplib::Request&, httplib::Response& r) {
         r.set_content_provider(2000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
           if (offset > 0) return false;  // drops the connection half way
           sink.write(std::string(1000, 'f').data(), 1000);
           return true;
         });
       }},
      {"endless",
       [](const httplib::Request&, httplib::Response& r) {
         // A chunked reply announces no length, so the client has to stop by itself: the first
         // 4096-byte chunk already exceeds the 2000 bytes in the catalogue. Once the client hangs
         // up, write returns false and the provider ends.
         r.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
           std::string chunk(4096, 'f');
           return sink.write(chunk.data(), chunk.size());
         });
       }},
      {"stall",
       [](const httplib::Request&, httplib::Response& r) {
         r.set_content_provider(2000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
           // Longer than the one-second limits, and no byte of the body is sent, so the client has
           // to give up first.
           std::this_thread::sleep_for(std::chrono::milliseconds(2500));
           return sink.is_writable() && false;
         });
       }},
      {"redirect to another scheme",
       [](const httplib::Request&, httplib::Response& r) {
         r.status = 302;
         r.set_header("Location", "file:///etc/passwd");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    _events.clear();
    // Each case starts with an empty cache, or files from the case before could hide a failure.
    std::filesystem::remove_all(_cache.Path());
    std::filesystem::create_directories(_cache.Path());
    // A good copy of the previous catalogue is in the cache; the new one fails to arrive.
    _server.SetHandler("blocks.json", [good](const httplib::Request&, httplib::Response& r) { r.set_content(good, "application/json"); });
    _server.Publish({{"blocks.json", good}});
    Start();
    RunToEnd(_downloader->PreDownload());
    ASSERT_EQ(ReadFileText(_cache.Path() / "blocks.json"), good);

    _events.clear();
    _server.Publish({{"blocks.json", fresh}});
    _server.SetHandler("blocks.json", c.Handler);
    RunToEnd(_downloader->CheckUpdate());
    // The check itself must succeed, since only blocks.json is broken. It also makes the new
    // catalogue current, without which PreDownload would find the cached file up to date.
    ASSERT_EQ(_events.back(), LoadRemoteEventType::EndCheckingUpdate);
    _events.clear();
    RunToEnd(_downloader->PreDownload());
    EXPECT_EQ(_events.back(), LoadRemoteEventType::EndDownloadingFail);
    EXPECT_EQ(CountOf(LoadRemoteEventType::EndDownloadingSuccess), 0u);
    // The previous good file stays; nothing partial lies beside it.
    EXPECT_EQ(ReadFileText(_cache.Path() / "blocks.json"), good);
    // An exact set, so a temporary file left by the failed download would appear as a fourth name.
    EXPECT_EQ(CacheFiles(), (std::set<std::string>{"blocks.json", "catalog.json", "catalog.hash"}));
  }
}

TEST_F(RemoteAssetDownloaderTest, TheTokenAppearsInNoLogLineAndNoErrorText) {
  LogCapture capture;
  testing::internal::CaptureStderr();
  _server.Publish({{"blocks.json", "data"}});
  Start();
  _server.SetHandler("blocks.json", [](const httplib::Request&, httplib::Response& r) { r.status = 401; });
  RunToEnd(_downloader->PreDownload());
  _server.SetHandler("catalog.hash", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
  RunToEnd(_downloader->CheckUpdate());
  std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(_events.back(), LoadRemoteEventType::NetworkTimeout);
  // Shows that the failure did reach the log; otherwise the search below could pass on a log with
  // nothing in it.
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "HTTP status 401"));
  for (const LogLine& line : capture.Lines()) {
    EXPECT_EQ(line.Message.find(Sentinel), std::string::npos) << line.Message;
    // Searches for the start of the encoded header, since the Base64 form gives the token away as
    // plainly as the token itself.
    EXPECT_EQ(line.Message.find("OnNlbnRpbmVs"), std::string::npos) << line.Message;
  }
  EXPECT_EQ(stderrText.find(Sentinel), std::string::npos);
  EXPECT_EQ(stderrText.find("OnNlbnRpbmVs"), std::string::npos);
}

TEST(ContentCatalogTest, FileNamesOutsideTheAllowListRejectTheCatalogue) {
  // Key, size and digest are well formed, so the file name alone can cause the refusal.
  const std::string digest(64, 'a');
  // The name with a NUL is given its length of 8, because building it from the literal alone would
  // stop after the a. The last name looks ordinary, but it would overwrite the catalogue's own
  // file in the cache.
  const std::vector<std::string> names = {"../x.json", "a/b.json", "/etc/passwd", "a\\b.json", "..", ".hidden", "",
                                         std::string("a\0b.json", 8), std::string(129, 'a'), "sp ace.json", "catalog.json"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    nlohmann::json document = {{"Assets", {{{"Key", "k"}, {"Labels", {"Preload"}}, {"File", name}, {"Size", 1}, {"Sha256", digest}}}}};
    ContentCatalog catalog;
    std::string error = ContentCatalog::Parse(document.dump(), catalog);
    EXPECT_NE(error.find("Assets[0]"), std::string::npos) << error;
    EXPECT_TRUE(catalog.Assets.empty());
  }
  ContentCatalog catalog;
  nlohmann::json good = {{"Assets", {{{"Key", "k"}, {"Labels", {"Preload"}}, {"File", "LevelGroup-Daily-2026-12.json"}, {"Size", 1}, {"Sha256", digest}}}}};
  EXPECT_EQ(ContentCatalog::Parse(good.dump(), catalog), "");
  EXPECT_EQ(catalog.Assets.size(), 1u);
}

TEST(ContentCatalogTest, AnEntryThatSlipsPastTheCatalogueIsStillNotWrittenOutsideTheCache) {
  TempDir root;
  // The cache lies one level down, so ../escaped.json would land inside the temporary root, where
  // the test can look for it.
  std::filesystem::create_directories(root.Path() / "cache");
  ContentDelivery delivery;
  ContentDeliveryOptions options;
  options.BaseUrl = "http://127.0.0.1:9";
  options.CacheFolder = root.Path() / "cache";
  ASSERT_EQ(delivery.Initialize(options), "");
  // Built by hand so that Parse, which refuses this kind of name, is not involved and Download has
  // to deal with the entry alone.
  ContentCatalogEntry entry{"k", {"Preload"}, "../escaped.json", 1, std::string(64, 'a')};
  EXPECT_NE(delivery.Download({entry}, {}), "");
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "escaped.json"));
}

TEST(ContentSettingsTest, RemoteAddressesMustBeHttpsExceptOnLoopback) {
  EXPECT_EQ(ContentSettings::CheckBaseUrl("https://cdn.example.org/content"), "");
  EXPECT_EQ(ContentSettings::CheckBaseUrl("http://127.0.0.1:8080"), "");
  EXPECT_EQ(ContentSettings::CheckBaseUrl("http://localhost:8080/x"), "");
  EXPECT_EQ(ContentSettings::CheckBaseUrl("file:///usr/share/tessera/content"), "");
  EXPECT_NE(ContentSettings::CheckBaseUrl("http://cdn.example.org"), "");
  // Begins with the loopback address but is a different host, so the rule must compare the whole
  // host name, not a prefix.
  EXPECT_NE(ContentSettings::CheckBaseUrl("http://127.0.0.1.example.org"), "");
  EXPECT_NE(ContentSettings::CheckBaseUrl("https://user:pw@cdn.example.org"), "");
  EXPECT_NE(ContentSettings::CheckBaseUrl("ftp://cdn.example.org"), "");
}
