// The content tool: the shipped content validates and builds into a pack whose catalogue lists
// every asset with a matching size and hash; broken level groups are reported by file and entry.
#include "content/ContentCatalog.h"
#include "runtime/Sha256.h"
#include "support/TestSupport.h"
#include "tools/ContentPackBuilder.h"
#include "tools/ContentServer.h"
#include "tools/ContentValidator.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace fs = std::filesystem;

namespace {
// Runs the validator, the pack builder and the content server over real folders on disk. The
// source tree's content is read in place, while packs and altered content go to a TempDir. For a
// hand-made group, CopyContentWith makes the altered copy and ScoreLevel supplies levels for it;
// Validate then judges the copy and Build packs it where it should be good. The server test builds
// a pack first and compares what comes over HTTP with the files in it.
const fs::path ShippedContent = fs::path(TESSERA_SOURCE_DIR) / "content";
constexpr const char* StarId = "db58a03b-ba05-4159-ad23-a04c761d8c52";

// A copy of the shipped content with one level group added.
void CopyContentWith(const fs::path& to, const std::string& groupName, const nlohmann::json& group) {
  fs::copy(ShippedContent, to, fs::copy_options::recursive);
  // The shipped months stay out, so the test's group is the only one.
  fs::remove_all(to / "daily");
  // remove_all took the folder itself away, and WriteFileText neither makes folders nor reports a
  // failed open, so without this line the group would silently be missing.
  fs::create_directories(to / "daily");
  WriteFileText(to / "daily" / groupName, group.dump(2));
}

// `score` is not checked here, so a test can pass 0 to provoke the range error. The extra braces
// around the target make an array with one object in it.
nlohmann::json ScoreLevel(const std::string& name, int score) {
  return {{"Name", name}, {"TargetsToCollect", {{{"Type", 1}, {"AmountRequire", score}}}}};
}
}  // namespace

TEST(ContentToolTest, TheShippedContentValidatesAndBuildsIntoAVerifiedPack) {
  EXPECT_EQ(ContentValidator::Validate(ShippedContent), std::vector<std::string>{});
  TempDir out;
  ContentCatalog catalog;
  ASSERT_EQ(ContentPackBuilder::Build(ShippedContent, out.Path(), &catalog), "");
  ASSERT_NE(catalog.FindKey("RemoteVersion"), nullptr);
  EXPECT_EQ(catalog.WithLabel("Block").size(), 1u);
  EXPECT_EQ(catalog.WithLabel("Piece").size(), 1u);
  EXPECT_EQ(catalog.WithLabel("LevelGroup-Daily").size(), ContentPackBuilder::LevelGroupFiles(ShippedContent).size());
  std::string text = ReadFileText(out.Path() / "catalog.json");
  ContentCatalog reread;
  ASSERT_EQ(ContentCatalog::Parse(text, reread), "");
  // The hash covers the exact bytes of catalog.json, and ReadFileText reads in binary mode, so no
  // newline is translated before hashing.
  EXPECT_EQ(ReadFileText(out.Path() / "catalog.hash"), Sha256::OfBytes(text) + "\n");
  // Walks the catalogue parsed back from disk rather than the one Build filled in, so the sizes
  // and hashes that were written are what gets checked.
  for (const auto& entry : reread.Assets) {
    SCOPED_TRACE(entry.File);
    EXPECT_TRUE(entry.HasLabel("Preload"));
    EXPECT_EQ(fs::file_size(out.Path() / entry.File), entry.Size);
    EXPECT_EQ(Sha256::OfFile(out.Path() / entry.File), entry.Sha256);
  }
  EXPECT_TRUE(fs::exists(out.Path() / "strings" / "en.json"));
}

TEST(ContentToolTest, AGroupInLevelsIsListedUnderItsLabel) {
  TempDir folder;
  fs::path source = folder.Path() / "content";
  CopyContentWith(source, "LevelGroup-Daily-2026-12.json",
                  {{"Month", "2026-12"}, {"Levels", {ScoreLevel("2026-12-01", 500), ScoreLevel("2026-12-02", 800)}}});
  EXPECT_EQ(ContentValidator::Validate(source), std::vector<std::string>{});
  ContentCatalog catalog;
  ASSERT_EQ(ContentPackBuilder::Build(source, folder.Path() / "pack", &catalog), "");
  auto groups = catalog.WithLabel("LevelGroup-Daily");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->File, "LevelGroup-Daily-2026-12.json");
  EXPECT_EQ(groups[0]->Key, "LevelGroup-Daily-2026-12");
}

TEST(ContentToolTest, ValidateNamesTheFileAndEntryOfEachProblem) {
  TempDir folder;
  fs::path source = folder.Path() / "content";
  nlohmann::json badTiles = ScoreLevel("2026-11-01", 10);
  badTiles["BlocksOnBoard"] = std::vector<std::string>(99, "");
  // This level goes in twice, at Levels[1] and Levels[2]. Its name is a day late for the first
  // place and right for the second, where it is a duplicate instead.
  nlohmann::json unknownBlock = ScoreLevel("2026-12-03", 10);
  unknownBlock["BlocksOnBoard"] = std::vector<std::string>(100, "");
  unknownBlock["BlocksOnBoard"][5] = "no-such-block";
  nlohmann::json collect = {{"Name", "2026-12-04"},
                            {"TargetsToCollect", {{{"Type", 0}, {"CollectBlockId", StarId}, {"AmountRequire", 20}}}}};
  nlohmann::json wrongDay = ScoreLevel("2026-12-09", 10);
  nlohmann::json zeroScore = ScoreLevel("2026-12-06", 0);
  CopyContentWith(source, "LevelGroup-Daily-2026-12.json",
                  {{"Month", "2026-12"},
                   {"Levels", {ScoreLevel("2026-12-01", 10), unknownBlock, unknownBlock, collect, wrongDay, zeroScore}}});
  WriteFileText(source / "daily" / "LevelGroup-Daily-broken.json",
                nlohmann::json{{"Month", "2026-11"}, {"Levels", {badTiles}}}.dump());
  WriteFileText(source / "daily" / "LevelGroup-Daily-month.json", nlohmann::json{{"Month", "2026-13"}, {"Levels", nlohmann::json::array()}}.dump());
  std::vector<std::string> problems = ContentValidator::Validate(source);
  auto reported = [&](const std::string& text) {
    for (const auto& problem : problems) {
      if (problem.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(reported("daily/LevelGroup-Daily-2026-12.json: Levels[1] (2026-12-03): Name should be 2026-12-02"));
  EXPECT_TRUE(reported("Levels[1] (2026-12-03): BlocksOnBoard[5]: unknown block id no-such-block"));
  EXPECT_TRUE(reported("Levels[2] (2026-12-03): a second level with this Name"));
  EXPECT_TRUE(reported(std::string("Levels[3] (2026-12-04): TargetsToCollect[0]: needs a PossibleSpecialBlocks entry for ") + StarId));
  EXPECT_TRUE(reported("Levels[4] (2026-12-09): Name should be 2026-12-05"));
  EXPECT_TRUE(reported("Levels[5] (2026-12-06): TargetsToCollect[0]: a score target needs AmountRequire 1 to 100000, not 0"));
  EXPECT_TRUE(reported("daily/LevelGroup-Daily-broken.json: 2026-11 day 1 (2026-11-01): BlocksOnBoard: expected 100 tiles, found 99"));
  EXPECT_TRUE(reported("daily/LevelGroup-Daily-month.json: level group: Month: \"2026-13\" is not a month (yyyy-MM)"));
  // Eight problems are looked for above; the unknown block id counts once more for the second copy
  // at Levels[2], making nine. The exact count also catches messages nobody expected.
  EXPECT_EQ(problems.size(), 9u) << testing::PrintToString(problems);
}

TEST(ContentToolTest, ServeHandsOutPackFilesOnlyWithTheToken) {
  TempDir pack;
  ASSERT_EQ(ContentPackBuilder::Build(ShippedContent, pack.Path()), "");
  ContentServer server(pack.Path(), "local-token");
  // Port 0 lets the system pick a free port. Binding comes before the thread starts because the
  // client needs the number.
  int port = server.Bind(0);
  ASSERT_GT(port, 0);
  std::thread serving([&server] { server.Listen(); });
  httplib::Client client("127.0.0.1", port);
  // Base64 of ":local-token".
  httplib::Headers token = {{"Authorization", "Basic OmxvY2FsLXRva2Vu"}};
  // Listen may not be accepting yet, so this asks again every 10 ms, up to 100 times. A response
  // with any status ends the wait.
  for (int attempt = 0; attempt < 100 && !client.Get("/catalog.hash", token); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto withToken = client.Get("/catalog.json", token);
  ASSERT_TRUE(withToken);
  EXPECT_EQ(withToken->status, 200);
  EXPECT_EQ(withToken->body, ReadFileText(pack.Path() / "catalog.json"));
  auto without = client.Get("/catalog.json");
  ASSERT_TRUE(without);
  EXPECT_EQ(without->status, 401);
  // %2F decodes to a slash, making the path /../passwd. The token is sent so that the 404 can't be
  // put down to authorization.
  auto outside = client.Get("/..%2Fpasswd", token);
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->status, 404);
  // The pack does contain this file, as the first test checks, yet the request for it is refused.
  auto nested = client.Get("/strings/en.json", token);
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->status, 404);
  // Stop has to come before join: Listen holds the thread until then, and join would wait for
  // ever.
  server.Stop();
  serving.join();
}
