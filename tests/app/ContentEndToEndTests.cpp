// The real program fetching its content from a loopback server with a token: the download
// works, and the token shows up in no output, no file of the data folder (analytics, saves,
// preferences) and no cached file, whether the download succeeds or fails.
#include "GameProcess.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

constexpr const char* Sentinel = "sentinel-token-4b7e21";
// Base64 of ":" + Sentinel, as it travels in the header.
constexpr const char* SentinelHeader = "Basic OnNlbnRpbmVsLXRva2VuLTRiN2UyMQ==";

// Every file under `folder` whose bytes hold `needle`.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& needle) {
  std::vector<std::string> found;
  std::error_code error;
  if (!fs::exists(folder, error)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file() && ReadFileText(entry.path()).find(needle) != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

}  // namespace

TEST(ContentEndToEnd, TheGameFetchesWithItsTokenAndTheTokenIsWrittenNowhere) {
  const fs::path pack = fs::path(TESSERA_BINARY).parent_path() / "content";
  LoopbackServer server;
  std::atomic<int> authorised{0};
  std::atomic<bool> failPieces{false};
  server.Server().Get(R"(/([A-Za-z0-9._-]+))", [&](const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("Authorization") != SentinelHeader) {
      response.status = 401;
      return;
    }
    ++authorised;
    const std::string name = request.matches[1];
    if (failPieces && name == "pieces.json") {
      response.status = 500;
      return;
    }
    const fs::path file = pack / name;
    if (!fs::is_regular_file(file)) {
      response.status = 404;
      return;
    }
    response.set_content(ReadFileText(file), "application/octet-stream");
  });

  struct Case {
    const char* Name;
    bool FailPieces;
    const char* Outcome;
  };
  for (const Case& c : {Case{"download", false, "Downloader: Predownload status Succeeded"},
                        Case{"failed download", true, "Downloader: Predownload status Failed"}}) {
    SCOPED_TRACE(c.Name);
    TempDir folder;
    failPieces = c.FailPieces;
    WriteFileText(folder.Path() / "settings.json",
                  "{\"content_base_url\": \"" + server.Url("") + "\", \"content_token\": \"" + Sentinel + "\"}");
    const fs::path data = folder.Path() / "data";
    // The consent screen follows the loading scene (await lets real time pass for the loopback
    // transfers); accepting it starts analytics, whose file is searched too.
    WriteFileText(folder.Path() / "accept.script", "await screen consent 60\npress ContinueButton\nframes 120\n");
    GameRun run = GameProcess::Run(folder,
                                   "--headless --script accept.script --settings settings.json --data-dir '" +
                                       data.string() + "'",
                                   "env SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find(c.Outcome), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("[Load] Entering Play scene"), std::string::npos) << run.Output;
    EXPECT_GT(authorised.load(), 0);
    for (const std::string& needle : {std::string(Sentinel), std::string(SentinelHeader + 6)}) {
      EXPECT_EQ(run.Output.find(needle), std::string::npos) << run.Output;
      EXPECT_EQ(FilesHolding(data, needle), std::vector<std::string>{});
      EXPECT_EQ(FilesHolding(folder.Path() / "cache", needle), std::vector<std::string>{});
    }
    // The analytics events were written, so they were looked at too.
    EXPECT_GT(ReadFileText(data / "analytics.jsonl").size(), 0u);
  }
}
