// The registry load from a content pack: built-in definitions first and winning, level groups by
// month (a duplicate reported once, a broken text skipped), day look-ups, the content-version
// record and the version comparison.
#include "content/ContentCatalog.h"
#include "content/ContentDelivery.h"
#include "content/ContentSettings.h"
#include "content/LoadRemoteEvent.h"
#include "content/LoadUtils.h"
#include "content/RemoteAssetManager.h"
#include "runtime/EventBus.h"
#include "runtime/Log.h"
#include "runtime/Sha256.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The built-in block and the first delivered block of the precedence test both carry this id, so
// the two definitions collide when the second one is registered.
const std::string SharedId = "00000000-0000-4000-8000-000000000001";

// Builds the JSON text of one month's group with levels named by day, so ("2026-12", 3) gives
// "2026-12-01" to "2026-12-03". The words of `note` are not written anywhere; a note that isn't
// empty just turns Difficulty from 1 to 2, which makes a second text for the same month differ
// from the first.
std::string GroupText(const std::string& month, int days, const std::string& note = "") {
  nlohmann::json levels = nlohmann::json::array();
  for (int day = 1; day <= days; ++day) {
    // A day name such as "2026-12-02" takes 10 characters and the terminator. A longer month would
    // be cut by snprintf rather than run past the buffer.
    char name[16];
    std::snprintf(name, sizeof(name), "%s-%02d", month.c_str(), day);
    levels.push_back({{"Name", name}, {"Difficulty", note.empty() ? 1 : 2}});
  }
  return nlohmann::json{{"Month", month}, {"Levels", levels}}.dump();
}

// Runs the registry against a real delivery instead of a stub. AddFile writes into `_pack` and
// lists the file in `_catalog`; Load publishes that catalog, downloads into `_cache` and hands the
// delivery to the registry. Files must be added before Load, which writes the catalog out as it
// stands at that moment. The catalog keeps its entries within a test, so a second Load publishes
// the earlier files again along with the new ones.
class RemoteAssetLoadTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    _registry = Root().CreateChild("Registry")->AddComponent<RemoteAssetManager>();
    // Event types are kept in order of arrival, so a test can compare the whole sequence and
    // notice a missing or repeated event.
    _subscription = EventBus::Subscribe<LoadRemoteEvent>([this](const LoadRemoteEvent& e) { _events.push_back(e.EventType); });
  }
  void TearDown() override {
    // The handler writes to `_events` through `this`, so it is detached while the fixture still
    // exists.
    _subscription.Unsubscribe();
    RuntimeTest::TearDown();
  }

  // The key is the file name unless one is given; the version record needs this because its key,
  // "RemoteVersion", is not its file name. Size and hash are taken from the same text that is
  // written, so the entry matches the file on disk.
  void AddFile(const std::string& name, const std::string& text, std::vector<std::string> labels, std::string key = "") {
    WriteFileText(_pack.Path() / name, text);
    _catalog.Assets.push_back({key.empty() ? name : key, std::move(labels), name, text.size(), Sha256::OfBytes(text)});
  }
  // Publishes the pack, downloads everything into the cache and loads the registry from it.
  void Load() {
    // Serialised once, so that the hash written below covers exactly the bytes of catalog.json.
    std::string text = _catalog.ToJsonText();
    WriteFileText(_pack.Path() / "catalog.json", text);
    WriteFileText(_pack.Path() / "catalog.hash", Sha256::OfBytes(text));
    ContentDeliveryOptions options;
    options.BaseUrl = ContentSettings::FileUrl(_pack.Path());
    options.CacheFolder = _cache.Path();
    // Each delivery step returns an empty string on success and has to follow the one before it. A
    // failing ASSERT leaves just this helper: the registry is then not loaded, but the calling
    // test goes on and fails at its own checks as well.
    ASSERT_EQ(_delivery.Initialize(options), "");
    ASSERT_EQ(_delivery.UpdateCatalogs(), "");
    // Files are picked by label, which is why each AddFile call in these tests passes "Preload"
    // beside its kind.
    ASSERT_EQ(_delivery.Download(_delivery.MissingEntries("Preload"), {}), "");
    _registry->LoadFromCatalog(&_delivery);
  }

  TempDir _pack;
  TempDir _cache;
  ContentCatalog _catalog;
  ContentDelivery _delivery;
  RemoteAssetManager* _registry = nullptr;
  Subscription _subscription;
  std::vector<LoadRemoteEventType> _events;
};
}  // namespace

TEST_F(RemoteAssetLoadTest, BuiltInDefinitionsWinAndDeliveredOnesAreAdded) {
  auto builtIn = std::make_shared<BlockSO>();
  builtIn->Id = SharedId;
  builtIn->Name = "BuiltIn";
  // RegisterLocalAssets is not called here; the test relies on LoadFromCatalog registering this
  // list ahead of the delivered blocks.
  _registry->LocalBlockSOList = {builtIn};
  AddFile("blocks.json",
          nlohmann::json{{"Blocks", {{{"Id", SharedId}, {"Name", "Delivered"}}, {{"Id", "00000000-0000-4000-8000-000000000002"}, {"Name", "Classic"}}}}}.dump(),
          {"Preload", "Block"});
  std::vector<int> shape(25, 0);
  shape[0] = 1;
  AddFile("pieces.json", nlohmann::json{{"Pieces", {{{"PieceID", 7}, {"PieceShape", shape}}}}}.dump(), {"Preload", "Piece"});
  Load();
  EXPECT_EQ(_registry->GetBlockSO(SharedId), builtIn);
  // Three definitions with two distinct ids leave two blocks.
  EXPECT_EQ(_registry->BlockSOList().size(), 2u);
  // The built-in block kept its own name, "BuiltIn", so the delivered block with the other id is
  // the one called "Classic".
  EXPECT_EQ(_registry->FindDefaultBlockId(), "00000000-0000-4000-8000-000000000002");
  EXPECT_NE(_registry->GetPieceSO(7), nullptr);
  EXPECT_EQ(_events, (std::vector<LoadRemoteEventType>{LoadRemoteEventType::StartLoadingAsset, LoadRemoteEventType::EndLoadingAsset}));
}

TEST_F(RemoteAssetLoadTest, LevelGroupsRegisterByMonthAndABadOrDuplicateTextIsSkipped) {
  AddFile("LevelGroup-Daily-2026-11.json", GroupText("2026-11", 30), {"Preload", "LevelGroup-Daily"});
  AddFile("LevelGroup-Daily-2026-12.json", GroupText("2026-12", 3), {"Preload", "LevelGroup-Daily"});
  AddFile("LevelGroup-Daily-broken.json", "{\"Month\": \"2027-01\", \"Levels\": [", {"Preload", "LevelGroup-Daily"});
  AddFile("LevelGroup-Daily-again.json", GroupText("2026-12", 5, "second"), {"Preload", "LevelGroup-Daily"});
  // Starts before Load, because the messages checked below are written while the groups are read.
  LogCapture capture;
  Load();
  // Of the four texts, November and the first December register; the broken one and the second
  // December do not.
  EXPECT_EQ(_registry->DailyLevelGroupList().size(), 2u);
  ASSERT_NE(_registry->GetDailyLevelGroup("2026-12"), nullptr);
  // The first December text has 3 days and the second has 5, so the count tells which of them was
  // kept.
  EXPECT_EQ(_registry->GetDailyLevelGroup("2026-12")->Levels.size(), 3u);
  size_t duplicates = 0;
  for (const LogLine& line : capture.Lines()) {
    // Compared by its beginning, since the message goes on with the JSON text.
    if (line.Message.starts_with("RemoteAsset: Read duplicate month level groups, Json: ")) ++duplicates;
  }
  EXPECT_EQ(duplicates, 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "RemoteAsset: Daily level group: level group: not valid JSON"));
  EXPECT_TRUE(capture.Contains("RemoteAsset: Load Daily level group 2026-11 sucessfully."));
  // This count is of the texts handled, 4, and not of the 2 groups that were registered.
  EXPECT_TRUE(capture.Contains("RemoteAsset: Load DailyLevelGroup Completed, count: 4"));

  ASSERT_NE(_registry->GetDailyLevel("2026-12-02"), nullptr);
  EXPECT_EQ(_registry->GetDailyLevel("2026-12-02")->Name, "2026-12-02");
  capture.Clear();
  // Day 4 exists in the rejected December text alone, so a miss here also shows that the two texts
  // were not merged.
  EXPECT_EQ(_registry->GetDailyLevel("2026-12-04"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "RemoteAsset: DailyLevel day=[2026-12-04] not found"));
  // The month named by the broken text: nothing of it was registered, even though its Month field
  // comes before the break.
  EXPECT_EQ(_registry->GetDailyLevelGroup("2027-01"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "RemoteAsset: DailyLevelGroup monthYear=[2027-01] not found"));
  capture.Clear();
  EXPECT_EQ(_registry->GetBlockSO(""), nullptr);
  EXPECT_TRUE(capture.Lines().empty());

  _registry->UnloadAllRemoteAsset();
  EXPECT_TRUE(_registry->DailyLevelGroupList().empty());
}

TEST_F(RemoteAssetLoadTest, TheContentVersionDecidesCompatibilityAndItsAbsenceDoesNot) {
  // Compatibility is judged against this version, so it is set before the first check.
  LoadUtils::SetApplicationVersion("0.1.0");
  Load();
  EXPECT_EQ(_registry->GetRemoteContentVersion(), "");
  EXPECT_TRUE(_registry->IsBasicContentCompatibleWithApp());

  AddFile("version.json", R"({"ContentVersion": "2.0.1", "BasicMinAppVersion": "0.2.0", "EventMinAppVersion": "0.1.0"})",
          {"Preload"}, "RemoteVersion");
  Load();
  EXPECT_EQ(_registry->GetRemoteContentVersion(), "2.0.1");
  // The basic minimum 0.2.0 is above 0.1.0. The event minimum, 0.1.0, would have been met, so the
  // refusal comes from the basic one.
  EXPECT_FALSE(_registry->IsBasicContentCompatibleWithApp());
  // Parts compare as numbers: 10 is above 2, while as text "0.10.0" would sort before "0.2.0". No
  // new Load is needed, as the answer follows the current application version.
  LoadUtils::SetApplicationVersion("0.10.0");
  EXPECT_TRUE(_registry->IsBasicContentCompatibleWithApp());
  // The version is set through a static call and would otherwise stay in force for later tests in
  // the same process.
  LoadUtils::SetApplicationVersion("");
}

TEST(LoadUtilsTest, VersionsCompareNumericallyPartByPart) {
  struct Case {
    const char* Content;
    const char* App;
    bool Compatible;
  };
  // Content is the lowest application version that may use it. A part missing from the application
  // version counts as zero, so 1.2 meets 1.2.0, but the content version must have its full form:
  // "1.2" is refused on 1.2.9, as are a leading "v" and a trailing space.
  const Case cases[] = {{"1.2", "1.2.9", false},    {"1.2.0", "1.2", true},    {"1.3.0", "1.2.9", false},
                        {"1.2.9", "1.2.9", true},   {"1.10.0", "1.9.0", false}, {"1.9.0", "1.10.0", true},
                        {"1.2.0", "1.2.0.1", true}, {"v1.2.0", "1.2.9", false}, {"1.2.0 ", "1.2.9", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Content) + " on " + c.App);
    // A fresh capture for each row, so an error logged by an earlier row cannot satisfy this one.
    LogCapture capture;
    EXPECT_EQ(LoadUtils::CompatibleWithAppVersion(c.Content, c.App), c.Compatible);
    // The message has to appear exactly when the content version is malformed. A well-formed
    // version that is merely too new, such as 1.3.0 on 1.2.9, is refused without it.
    EXPECT_EQ(capture.Contains(LogLevel::Error, "ContentMAV: Invalid content version format: [" + std::string(c.Content) + "]"),
              !LoadUtils::IsValidVersion(c.Content));
  }
}
