/*
 * Exercises the HTTP client against a server on the loopback address, and against temporary files
 * for file URLs. The first tests call Perform, which blocks and returns the response, and check
 * its status, body and error kind. The later ones call Send, whose callbacks arrive only while
 * frames are stepped, so they go through StepUntil. Handlers and callbacks write to locals of the
 * test, so each test waits for the request to end before it reads them or returns.
 */
#include "runtime/HttpClient.h"
#include "runtime/MainThreadQueue.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {
// Sets only the address and the timeout and leaves the rest at its defaults; tests that need
// another method, a body or a size limit change the returned request.
HttpRequest Get(const std::string& url, double timeout = 10) {
  HttpRequest request;
  request.Url = url;
  request.TimeoutSeconds = timeout;
  return request;
}
}  // namespace

TEST(HttpClientPerform, GetsBodyStatusAndHeaders) {
  LoopbackServer server;
  server.Server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Answer", "42");
    res.set_content("{\"a\":1}", "application/json");
  });
  HttpResponse response = HttpClient::Perform(Get(server.Url("/config")));
  EXPECT_TRUE(response.IsOk()) << response.ErrorMessage;
  EXPECT_EQ(response.Status, 200);
  EXPECT_EQ(response.Body, "{\"a\":1}");
  // The server sent X-Answer; the lookup uses lower case because header names are compared without
  // regard to case.
  EXPECT_EQ(response.Header("x-answer"), "42");
}

TEST(HttpClientPerform, PostSendsBodyAndHeaders) {
  LoopbackServer server;
  std::string seenBody, seenToken;
  server.Server().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
    // The handler runs on a server thread while Perform blocks this one. Both strings are read
    // only after Perform has returned, when the handler has finished writing them.
    seenBody = req.body;
    seenToken = req.get_header_value("Authorization");
    res.status = 204;
  });
  HttpRequest request = Get(server.Url("/collect"));
  request.Method = "POST";
  request.Body = "[1,2,3]";
  request.Headers = {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}};
  HttpResponse response = HttpClient::Perform(request);
  EXPECT_TRUE(response.IsOk());
  // Success is not tied to status 200: 204 with no body also counts as ok.
  EXPECT_EQ(response.Status, 204);
  EXPECT_EQ(seenBody, "[1,2,3]");
  EXPECT_EQ(seenToken, "Bearer abc");
}

TEST(HttpClientPerform, ServerErrorIsAStatusNotATransportError) {
  LoopbackServer server;
  server.Server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  HttpResponse response = HttpClient::Perform(Get(server.Url("/broken")));
  // The exchange itself worked, so Error stays None. Callers that care about the outcome must use
  // IsOk, which also takes the status into account.
  EXPECT_EQ(response.Error, HttpError::None);
  EXPECT_EQ(response.Status, 500);
  EXPECT_FALSE(response.IsOk());
}

TEST(HttpClientPerform, SlowServerTimesOut) {
  LoopbackServer server;
  server.Server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  // The limit of 0.2 s runs out long before the handler answers at 1.5 s.
  HttpResponse response = HttpClient::Perform(Get(server.Url("/slow"), 0.2));
  EXPECT_EQ(response.Error, HttpError::Timeout);
  EXPECT_FALSE(response.IsOk());
  EXPECT_TRUE(response.Body.empty());
}

TEST(HttpClientPerform, CancellingStopsATransferThatIsStillWaitingAtOnce) {
  // The server takes the request and says nothing for a long time: quitting must not wait for it.
  LoopbackServer server;
  server.Server().Get("/silent", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  std::atomic<bool> cancelled{false};
  // Perform blocks the calling thread, so the flag has to be raised from another one. It is atomic
  // because the transfer reads it meanwhile.
  std::thread canceller([&cancelled] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancelled = true;
  });
  const auto start = std::chrono::steady_clock::now();
  // The 30 s timeout cannot be what ends this call, and the server answers only after 1.5 s, so a
  // return within 0.8 s must come from the flag.
  HttpResponse response = HttpClient::Perform(Get(server.Url("/silent"), 30), &cancelled);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Joined before any check: the thread uses a local by reference, and destroying a std::thread
  // that is still joinable ends the program.
  canceller.join();
  EXPECT_EQ(response.Error, HttpError::Cancelled);
  // Cancelled after 0.2 s; libcurl's own progress calls alone would take about a second.
  EXPECT_LT(seconds, 0.8);
}

TEST(HttpClientPerform, ServerDownIsANetworkError) {
  int port = 0;
  {
    LoopbackServer server;  // take a free port, then close it again
    port = std::stoi(server.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  HttpResponse response = HttpClient::Perform(Get("http://127.0.0.1:" + std::to_string(port) + "/x", 2));
  EXPECT_EQ(response.Error, HttpError::Network);
  EXPECT_FALSE(response.ErrorMessage.empty());
}

TEST(HttpClientPerform, RefusesOtherSchemesAndNonUrls) {
  struct Case {
    std::string Url;
    HttpError Expected;
  };
  // Text without a scheme is InvalidUrl, while a URL whose scheme is not accepted is
  // UnsupportedScheme. IsSupportedUrl says no to both.
  for (const Case& c : std::vector<Case>{{"", HttpError::InvalidUrl},
                                         {"no scheme here", HttpError::InvalidUrl},
                                         {"ftp://127.0.0.1/file", HttpError::UnsupportedScheme},
                                         {"gopher://127.0.0.1/", HttpError::UnsupportedScheme},
                                         {"scp://host/etc/passwd", HttpError::UnsupportedScheme}}) {
    HttpResponse response = HttpClient::Perform(Get(c.Url));
    EXPECT_EQ(response.Error, c.Expected) << c.Url;
    EXPECT_FALSE(HttpClient::IsSupportedUrl(c.Url)) << c.Url;
  }
  // Scheme names are matched without regard to case.
  EXPECT_TRUE(HttpClient::IsSupportedUrl("HTTPS://example.org/"));
  EXPECT_TRUE(HttpClient::IsSupportedUrl("file:///tmp/x"));
}

TEST(HttpClientPerform, ReadsFilesAndReportsMissingOnes) {
  TempDir dir;
  WriteFileText(dir.Path() / "config.json", "{\"k\":\"v\"}");
  HttpResponse present = HttpClient::Perform(Get("file://" + (dir.Path() / "config.json").string()));
  EXPECT_TRUE(present.IsOk()) << present.ErrorMessage;
  EXPECT_EQ(present.Body, "{\"k\":\"v\"}");
  HttpResponse missing = HttpClient::Perform(Get("file://" + (dir.Path() / "absent.json").string()));
  // A missing file has the same error kind as a server that is down, so callers cannot tell the
  // two apart by Error alone.
  EXPECT_EQ(missing.Error, HttpError::Network);
  EXPECT_FALSE(missing.IsOk());
}

TEST(HttpClientPerform, RedirectToAFileIsRefused) {
  TempDir dir;
  WriteFileText(dir.Path() / "secret.txt", "secret");
  LoopbackServer server;
  std::string target = "file://" + (dir.Path() / "secret.txt").string();
  // A file URL is accepted when the caller asks for it, but a server must not be able to steer a
  // request to one. The second check makes sure that the file's content does not come through in
  // the body either.
  server.Server().Get("/jump", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
  HttpResponse response = HttpClient::Perform(Get(server.Url("/jump")));
  EXPECT_FALSE(response.IsOk());
  EXPECT_EQ(response.Body.find("secret"), std::string::npos);
}

TEST(HttpClientPerform, ResponseOverTheCapIsRefused) {
  LoopbackServer server;
  server.Server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100000, 'x'), "text/plain");
  });
  HttpRequest request = Get(server.Url("/big"));
  // The body is 100000 bytes against a limit of 1000. The result is an error with an empty body,
  // not the first 1000 bytes.
  request.MaxResponseBytes = 1000;
  HttpResponse response = HttpClient::Perform(request);
  EXPECT_EQ(response.Error, HttpError::TooLarge);
  EXPECT_TRUE(response.Body.empty());
}

TEST(HttpClientUrl, RedactDropsUserInfoQueryAndFragment) {
  EXPECT_EQ(HttpClient::RedactUrl("https://user:pw@host.org/a/b?token=s3cret#x"), "https://host.org/a/b");
  // The port stays, since it belongs to the host part and not to the user info.
  EXPECT_EQ(HttpClient::RedactUrl("http://host:8080/path"), "http://host:8080/path");
  EXPECT_EQ(HttpClient::RedactUrl("file:///tmp/c.json"), "file:///tmp/c.json");
}

class HttpClientSendTest : public RuntimeTest {
 protected:
  // Runs frames until `done` holds, waiting a little between frames (the worker needs real time).
  bool StepUntil(const std::function<bool()>& done, double maxSeconds = 10) {
    auto start = std::chrono::steady_clock::now();
    // The condition is tested before the clock, so one that already holds runs no frame and
    // succeeds. Running out of time returns false, which callers turn into a failure with
    // ASSERT_TRUE.
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(maxSeconds)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Step();
    }
    return true;
  }
};

TEST_F(HttpClientSendTest, CallbackRunsOnTheMainThreadInAFrame) {
  LoopbackServer server;
  server.Server().Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  std::optional<HttpResponse> result;
  std::thread::id callbackThread;
  HttpRequestHandle handle = HttpClient::Send(Get(server.Url("/hello")), [&](const HttpResponse& response) {
    result = response;
    callbackThread = std::this_thread::get_id();
  });
  // Nothing arrives outside a frame, however long the worker takes.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The worker has had 100 ms, but no frame has run since Send, so the callback must still be
  // waiting.
  EXPECT_FALSE(result.has_value());
  ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(result->Body, "hi");
  EXPECT_TRUE(handle.IsDone());
}

TEST_F(HttpClientSendTest, CancelledRequestNeverCallsBack) {
  LoopbackServer server;
  server.Server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
  });
  bool called = false;
  HttpRequestHandle handle = HttpClient::Send(Get(server.Url("/slow")), [&](const HttpResponse&) { called = true; });
  handle.Cancel();
  // Waits for both, as a finished worker may still have left something in the main thread queue.
  // The extra frame afterwards gives a stray callback one more chance to show itself.
  ASSERT_TRUE(StepUntil([] { return HttpClient::ActiveCount() == 0 && MainThreadQueue::PendingCount() == 0; }));
  Step();
  EXPECT_FALSE(called);
  EXPECT_TRUE(handle.IsDone());
}

TEST_F(HttpClientSendTest, ProgressReportsArriveBeforeTheResult) {
  LoopbackServer server;
  server.Server().Get("/data", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(200000, 'y'), "application/octet-stream");
  });
  uint64_t lastReceived = 0;
  bool progressAfterDone = false;
  bool done = false;
  HttpRequest request = Get(server.Url("/data"));
  request.OnProgress = [&](uint64_t received, uint64_t) {
    // Records a report that comes after the final callback; checking it here catches the wrong
    // order whichever frame it happens in.
    if (done) progressAfterDone = true;
    lastReceived = received;
  };
  HttpClient::Send(request, [&](const HttpResponse& response) {
    done = true;
    EXPECT_EQ(response.Body.size(), 200000u);
  });
  ASSERT_TRUE(StepUntil([&] { return done; }));
  // Three more frames, so that a late progress report would be delivered before the check.
  Step(3);
  EXPECT_GT(lastReceived, 0u);
  EXPECT_FALSE(progressAfterDone);
}
