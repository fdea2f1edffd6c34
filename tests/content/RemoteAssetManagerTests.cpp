// Registry look-ups: first registration wins (so built-in definitions beat delivered ones), the
// fixed not-found messages, the silent empty id, preset eligibility and unloading.
#include "content/RemoteAssetManager.h"
#include "runtime/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Replaces the GUID a new BlockSO gives itself, so tests can provoke equal ids at will. The name
// stays empty unless given, which keeps the block out of the search for "Classic".
std::shared_ptr<BlockSO> MakeBlock(std::string id, std::string name = "") {
  auto block = std::make_shared<BlockSO>();
  block->Id = std::move(id);
  block->Name = std::move(name);
  return block;
}

// One cell is set so that the shape isn't empty; the tests tell pieces apart by id and by their
// preset entries.
std::shared_ptr<PieceSO> MakePiece(int id, std::vector<PieceShapeProbability> probabilities) {
  auto piece = std::make_shared<PieceSO>();
  piece->PieceID = id;
  piece->PieceShape[0] = true;
  piece->Probabilities = std::move(probabilities);
  return piece;
}

// Gives each test a new registry on a node of its own. Definitions are registered by direct calls,
// without a content pack, so each result depends on the order of the calls in the test body.
class RemoteAssetManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    _registry = Root().CreateChild("Registry")->AddComponent<RemoteAssetManager>();
  }
  RemoteAssetManager* _registry = nullptr;
};
}  // namespace

TEST_F(RemoteAssetManagerTest, IsThePersistentInstanceAndASecondOneRemovesItself) {
  EXPECT_EQ(RemoteAssetManager::Instance(), _registry);
  Node* second = Root().CreateChild("Second");
  second->AddComponent<RemoteAssetManager>();
  // The second instance is removed with its whole node during the frame, so `second` must not be
  // used after this step.
  Step();
  EXPECT_EQ(RemoteAssetManager::Instance(), _registry);
  EXPECT_EQ(Root().FindChild("Second"), nullptr);
}

TEST_F(RemoteAssetManagerTest, BuiltInDefinitionsWinOverLaterOnesWithTheSameId) {
  auto builtIn = MakeBlock("same", "Classic");
  // Filling the local lists registers nothing by itself; RegisterLocalAssets below does that, and
  // it has to run before the later definitions for the built-in ones to win.
  _registry->LocalBlockSOList = {builtIn, MakeBlock("other")};
  auto builtInPiece = MakePiece(3, {});
  _registry->LocalPieceSOList = {builtInPiece};
  _registry->RegisterLocalAssets();

  // The return value tells whether the definition was added: false for an id already present and
  // for null, true for a new id.
  EXPECT_FALSE(_registry->RegisterBlockSO(MakeBlock("same", "Delivered")));
  EXPECT_FALSE(_registry->RegisterPieceSO(MakePiece(3, {})));
  EXPECT_TRUE(_registry->RegisterBlockSO(MakeBlock("new")));
  EXPECT_FALSE(_registry->RegisterBlockSO(nullptr));

  // Compares pointers, so the registry must return the very object that was registered first, not
  // an equal one.
  EXPECT_EQ(_registry->GetBlockSO("same"), builtIn);
  EXPECT_EQ(_registry->GetPieceSO(3), builtInPiece);
  // "same", "other" and "new", in order of registration; the rejected duplicate leaves no gap and
  // does not move the first one.
  ASSERT_EQ(_registry->BlockSOList().size(), 3u);
  EXPECT_EQ(_registry->BlockSOList()[0]->Id, "same");
  EXPECT_EQ(_registry->BlockSOList()[2]->Id, "new");
  EXPECT_EQ(_registry->PieceSOList().size(), 1u);
  // Registering the built-in lists again adds nothing.
  _registry->RegisterLocalAssets();
  EXPECT_EQ(_registry->BlockSOList().size(), 3u);
}

TEST_F(RemoteAssetManagerTest, MissesLogTheirFixedMessagesAndTheEmptyIdIsSilent) {
  _registry->RegisterBlockSO(MakeBlock("known"));
  LogCapture log;
  EXPECT_EQ(_registry->GetBlockSO(""), nullptr);
  // An empty id gives null like an unknown one, but without a message.
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_NE(_registry->GetBlockSO("known"), nullptr);
  EXPECT_EQ(log.Lines().size(), 0u);
  EXPECT_EQ(_registry->GetBlockSO("nope"), nullptr);
  EXPECT_EQ(_registry->GetPieceSO(42), nullptr);
  auto lines = log.Lines();
  // Asserted before indexing. Two lines for two misses also shows that neither miss is reported
  // twice.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Level, LogLevel::Error);
  EXPECT_EQ(lines[0].Message, "RemoteAsset: BlockSO id=[nope] not found");
  EXPECT_EQ(lines[1].Level, LogLevel::Error);
  EXPECT_EQ(lines[1].Message, "RemoteAsset: PieceSO id=[42] not found");
}

// A piece is offered for a preset when exactly one of its entries for that name has a positive
// weight; entries for other presets and entries of zero do not count.
TEST_F(RemoteAssetManagerTest, PresetListsHoldShapesWithExactlyOnePositiveEntry) {
  _registry->RegisterPieceSO(MakePiece(1, {{"Hard", 2}}));
  _registry->RegisterPieceSO(MakePiece(2, {{"Hard", 1}, {"Hard", 3}}));  // named twice: never offered
  _registry->RegisterPieceSO(MakePiece(3, {{"Hard", 0}}));
  _registry->RegisterPieceSO(MakePiece(4, {{"Flat", 1}, {"Hard", 5}}));
  _registry->RegisterPieceSO(MakePiece(5, {{"Hard", 0}, {"Hard", 4}}));  // one positive entry counts
  _registry->RegisterPieceSO(MakePiece(6, {}));

  // Returns the ids in list order, so the comparisons below check the order of registration too.
  auto ids = [&](const char* preset) {
    std::vector<int> found;
    for (const auto& piece : _registry->GetPieceSOListByPresetName(preset)) found.push_back(piece->PieceID);
    return found;
  };
  // Piece 2 drops out with two positive entries, piece 3 with a single zero and piece 6 with none.
  // Piece 4 is listed under both of its presets.
  EXPECT_EQ(ids("Hard"), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(ids("Flat"), (std::vector<int>{4}));
  EXPECT_TRUE(ids("Unknown").empty());
  float weight = 0;
  EXPECT_TRUE(_registry->GetPieceSO(5)->IsEligibleForPreset("Hard", &weight));
  // The weight comes from the positive entry, 4, and not from the zero that precedes it.
  EXPECT_EQ(weight, 4);
}

TEST_F(RemoteAssetManagerTest, DefaultBlockIdIsTheFirstBlockNamedClassic) {
  // An empty string stands for no default, both for an empty registry and for one without a
  // "Classic" block.
  EXPECT_EQ(_registry->FindDefaultBlockId(), "");
  _registry->RegisterBlockSO(MakeBlock("gem", "Gem"));
  EXPECT_EQ(_registry->FindDefaultBlockId(), "");
  _registry->RegisterBlockSO(MakeBlock("first", "Classic"));
  _registry->RegisterBlockSO(MakeBlock("second", "Classic"));
  // Two blocks carry the name; the one registered earlier is chosen.
  EXPECT_EQ(_registry->FindDefaultBlockId(), "first");
}

TEST_F(RemoteAssetManagerTest, UnloadClearsResolvedSlotsAndEmptiesTheRegistry) {
  auto block = MakeBlock("a");
  block->LoadedRemovalSound = "pop";
  // A local node that the block merely points at. Unloading sets that pointer to null, and the
  // node itself is destroyed at the end of the test.
  Node effect("Effect");
  block->LoadedRemovalEffect = &effect;
  _registry->RegisterBlockSO(block);
  _registry->RegisterPieceSO(MakePiece(1, {{"Default", 1}}));
  bool called = false;
  _registry->UnloadAllRemoteAsset([&] { called = true; });
  // The callback has not run by the time the call returns, so callers cannot count on it having
  // happened on the next line. No frame is stepped here, so when it does run is not covered.
  EXPECT_FALSE(called);
  // The slots are cleared in the shared definition itself, so this test sees the change through
  // its own pointer.
  EXPECT_TRUE(block->LoadedRemovalSound.empty());
  EXPECT_EQ(block->LoadedRemovalEffect, nullptr);
  EXPECT_TRUE(_registry->BlockSOList().empty());
  EXPECT_TRUE(_registry->PieceSOList().empty());
  LogCapture log;
  EXPECT_EQ(_registry->GetBlockSO("a"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RemoteAsset: BlockSO id=[a] not found"));
  // Definitions held elsewhere stay valid after the unload.
  EXPECT_EQ(block->Id, "a");
}

TEST_F(RemoteAssetManagerTest, GenerationMovesOnWithEveryChangeOfTheLists) {
  // Holds each generation seen so far. A change must give a value that is not in the set, so going
  // back to any earlier number fails as well, not just staying at the last one.
  std::set<uint64_t> seen = {_registry->Generation()};
  auto changed = [&](const char* what) {
    EXPECT_TRUE(seen.insert(_registry->Generation()).second) << what;
  };
  // Asserted, because the generation check after it means nothing if the piece was not added.
  ASSERT_TRUE(_registry->RegisterPieceSO(MakePiece(1, {{"Default", 1}})));
  changed("piece registered");
  ASSERT_TRUE(_registry->RegisterBlockSO(MakeBlock("a")));
  changed("block registered");
  // Taken after both accepted registrations, so the duplicates and the null below are measured
  // against an unchanged state.
  uint64_t before = _registry->Generation();
  EXPECT_FALSE(_registry->RegisterPieceSO(MakePiece(1, {{"Default", 1}})));
  EXPECT_FALSE(_registry->RegisterBlockSO(MakeBlock("a")));
  EXPECT_FALSE(_registry->RegisterPieceSO(nullptr));
  EXPECT_EQ(_registry->Generation(), before) << "rejected registrations change nothing";
  _registry->UnloadAllRemoteAsset();
  changed("unloaded");
  // Another instance never shares a value with this one, even with the same lists.
  RemoteAssetManager copy(*_registry);
  // The copy holds the same lists, yet it must have a number of its own; taking over the source's
  // value would fail here.
  EXPECT_FALSE(seen.contains(copy.Generation()));
}

TEST(BlockSOTest, NewDefinitionsGetDistinctGuids) {
  BlockSO first;
  BlockSO second;
  EXPECT_NE(first.Id, second.Id);
  // Checked before the positions below are read, since a shorter string would be indexed out of
  // range.
  ASSERT_EQ(first.Id.size(), 36u);
  for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(first.Id[i], '-');
  // In a GUID's text form this position holds the version digit, and 4 means randomly generated.
  EXPECT_EQ(first.Id[14], '4');
  EXPECT_TRUE(first.Removable);
  EXPECT_TRUE(first.AppearOnPiece);
  EXPECT_TRUE(first.IsFullPart);
  EXPECT_FALSE(first.Collectable);
}
