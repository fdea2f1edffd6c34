// The definition loader takes a file whole or not at all, and every refusal names the file and
// the entry. The shipped data files are checked here too: they must load and keep their promises
// (the classic block, collectables, a non-removable block, the shape family, distinct presets).
#include "content/ContentDefinitionLoader.h"
#include "content/RemoteAssetManager.h"
#include "runtime/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
// The path starts at the source folder set by the build, so the shipped files are found whatever
// directory the tests run from.
std::filesystem::path ContentFolder() { return std::filesystem::path(TESSERA_SOURCE_DIR) / "content"; }

// The caller writes the commas between entries. An empty argument still gives a well-formed object
// with an empty list.
std::string PieceText(const std::string& pieceEntries) { return "{\"Pieces\": [" + pieceEntries + "]}"; }
std::string BlockText(const std::string& blockEntries) { return "{\"Blocks\": [" + blockEntries + "]}"; }

// The smallest shape the loader takes: 25 cells with only the first one filled. Refusal cases use
// it so that the grid is valid and the entry fails for the reason under test.
const std::string SingleShape = "[1,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0]";
}  // namespace

// The first block leaves most fields out and so shows the defaults, the second sets its flags
// against those defaults, and the third has nothing but an Id. A flag the parser ignored would
// keep its default and fail on the second block.
TEST(ContentDefinitionLoaderTest, ReadsEveryBlockFieldAndItsLook) {
  auto result = ContentDefinitionLoader::ParseBlocks(BlockText(R"(
    {"Id": "a", "Name": "Classic", "BlockSpriteNormal": {"Color": "#FF8000", "Icon": ""}},
    {"Id": "b", "Name": "Stone", "Info": "heavy", "IsFullPart": false, "Removable": false, "RemovalSound": "thud",
     "RemovalEffect": "dust", "Collectable": true, "AppearOnPiece": false, "Moveable": true, "IsSpawner": true,
     "BlockSpriteNormal": {"Color": "#000000", "Icon": "stone"}},
    {"Id": "c"})"),
                                                     "blocks.json");
  // This has to be an assertion that stops the test, because the list is indexed and its entries
  // dereferenced below.
  ASSERT_TRUE(result.IsOk()) << result.Error;
  ASSERT_EQ(result.Value.size(), 3u);
  const BlockSO& classic = *result.Value[0];
  EXPECT_EQ(classic.Id, "a");
  EXPECT_TRUE(classic.Removable);
  EXPECT_TRUE(classic.AppearOnPiece);
  EXPECT_FALSE(classic.Collectable);
  EXPECT_TRUE(classic.BlockSpriteNormal.IsSet);
  EXPECT_EQ(classic.BlockSpriteNormal.Tint, Color::Hex(0xFF8000));
  const BlockSO& stone = *result.Value[1];
  EXPECT_EQ(stone.Info, "heavy");
  EXPECT_FALSE(stone.IsFullPart);
  EXPECT_FALSE(stone.Removable);
  EXPECT_EQ(stone.RemovalSound, "thud");
  EXPECT_EQ(stone.RemovalEffect, "dust");
  EXPECT_TRUE(stone.Collectable);
  EXPECT_FALSE(stone.AppearOnPiece);
  EXPECT_TRUE(stone.Moveable);
  EXPECT_TRUE(stone.IsSpawner);
  EXPECT_EQ(stone.BlockSpriteNormal.Icon, "stone");
  // Resolved slots are run-time only.
  EXPECT_TRUE(stone.LoadedRemovalSound.empty());
  // A block without a look is still accepted. IsSet is what tells it apart from a block whose
  // colour really is black, such as the second one.
  EXPECT_FALSE(result.Value[2]->BlockSpriteNormal.IsSet);
}

// A weight of 0 must come through as an entry of its own. Dropping it would lose the difference
// between a preset that rules the shape out and one that says nothing about it.
TEST(ContentDefinitionLoaderTest, ReadsPieceShapesAndWeights) {
  auto result = ContentDefinitionLoader::ParsePieces(PieceText(R"(
    {"PieceID": 7, "Name": "corner", "PieceShape": [1,1,0,0,0, 1,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0],
     "Probabilities": [{"PresetName": "Default", "Probability": 2.5}, {"PresetName": "Hard", "Probability": 0}]})"),
                                                     "pieces.json");
  ASSERT_TRUE(result.IsOk()) << result.Error;
  ASSERT_EQ(result.Value.size(), 1u);
  const PieceSO& piece = *result.Value[0];
  EXPECT_EQ(piece.PieceID, 7);
  EXPECT_EQ(piece.FilledCellCount(), 3);
  // Cells are stored row by row, five to a row, so index 5 is the first cell of the second row.
  // With the count of 3 above, these three cells also prove that the other 22 are empty.
  EXPECT_TRUE(piece.PieceShape[0] && piece.PieceShape[1] && piece.PieceShape[5]);
  ASSERT_EQ(piece.Probabilities.size(), 2u);
  EXPECT_EQ(piece.Probabilities[0], (PieceShapeProbability{"Default", 2.5f}));
  EXPECT_EQ(piece.Probabilities[1], (PieceShapeProbability{"Hard", 0.0f}));
}

// Each case breaks one rule and gives the part of the error that must appear. An entry is named by
// its index from 0, followed by its PieceID once that could be read. With a missing or fractional
// id only the index is left, as in "Pieces[0]: missing".
TEST(ContentDefinitionLoaderTest, RefusesBadPieceFilesNamingFileAndEntry) {
  const std::string good = "{\"PieceID\": 1, \"PieceShape\": " + SingleShape + "}";
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // part of the error
  };
  // Several cases put the fault in a later element to pin the index: the unknown key sits in the
  // second piece and gives Pieces[1], the negative weight in the second probability gives
  // Probabilities[1], and the cell with value 2 is the eighth number and gives PieceShape[7]. The
  // 24 and 26 cell grids stand on either side of the required 25.
  const Case cases[] = {
      {"not JSON", "{\"Pieces\": [", "pieces.json: "},
      {"no list", "{}", "pieces.json: missing the list \"Pieces\""},
      {"unknown top key", "{\"Pieces\": [], \"Extra\": 1}", "Extra: unknown key"},
      {"unknown entry key", PieceText(good + ", {\"PieceID\": 2, \"Shape\": []}"), "Pieces[1] (PieceID 2): Shape: unknown key"},
      {"unknown weight key",
       PieceText("{\"PieceID\": 3, \"PieceShape\": " + SingleShape +
                 ", \"Probabilities\": [{\"PresetName\": \"Hard\", \"Probability\": 1, \"Weight\": 2}]}"),
       "Pieces[0] (PieceID 3): Probabilities[0].Weight: unknown key"},
      {"missing id", PieceText("{\"PieceShape\": " + SingleShape + "}"), "Pieces[0]: missing \"PieceID\""},
      {"fractional id", PieceText("{\"PieceID\": 1.5, \"PieceShape\": " + SingleShape + "}"), "Pieces[0]: PieceID: expected an integer, got 1.5"},
      {"duplicate id", PieceText(good + "," + good), "Pieces[1] (PieceID 1): duplicate PieceID"},
      {"missing grid", PieceText("{\"PieceID\": 4}"), "Pieces[0] (PieceID 4): missing \"PieceShape\""},
      {"24 cells", PieceText("{\"PieceID\": 5, \"PieceShape\": [1,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0]}"),
       "Pieces[0] (PieceID 5): PieceShape has 24 cells, expected 25"},
      {"26 cells",
       PieceText("{\"PieceID\": 5, \"PieceShape\": [1,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 1]}"),
       "PieceShape has 26 cells, expected 25"},
      {"cell not 0 or 1",
       PieceText("{\"PieceID\": 6, \"PieceShape\": [1,0,0,0,0, 0,0,2,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0]}"),
       "Pieces[0] (PieceID 6): PieceShape[7] is 2, expected 0 or 1"},
      {"no filled cell",
       PieceText("{\"PieceID\": 8, \"PieceShape\": [0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0]}"),
       "Pieces[0] (PieceID 8): PieceShape has no filled cell"},
      {"negative weight",
       PieceText("{\"PieceID\": 9, \"PieceShape\": " + SingleShape +
                 ", \"Probabilities\": [{\"PresetName\": \"Flat\", \"Probability\": 1}, {\"PresetName\": \"Hard\", "
                 "\"Probability\": -0.5}]}"),
       "Pieces[0] (PieceID 9): Probabilities[1]: Probability -0.5 is negative"},
      {"weight as text",
       PieceText("{\"PieceID\": 9, \"PieceShape\": " + SingleShape +
                 ", \"Probabilities\": [{\"PresetName\": \"Flat\", \"Probability\": \"high\"}]}"),
       "Pieces[0] (PieceID 9): Probabilities[0].Probability: expected a number"},
      {"missing preset name",
       PieceText("{\"PieceID\": 9, \"PieceShape\": " + SingleShape + ", \"Probabilities\": [{\"Probability\": 1}]}"),
       "Probabilities[0]: missing \"PresetName\""},
  };
  for (const Case& c : cases) {
    auto result = ContentDefinitionLoader::ParsePieces(c.text, "pieces.json");
    EXPECT_FALSE(result.IsOk()) << c.what;
    // The list must be empty even when an earlier entry was good. In the duplicate id case the
    // first piece is valid by itself, and handing it out would mean a file taken in part.
    EXPECT_TRUE(result.Value.empty()) << c.what;
    EXPECT_NE(result.Error.find(c.expected), std::string::npos) << c.what << ": " << result.Error;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: the file name has to open the message and not merely occur in it.
    EXPECT_EQ(result.Error.rfind("pieces.json: ", 0), 0u) << c.what << ": " << result.Error;
  }
}

// Same scheme as for pieces, but the ids are texts, so the entry label quotes them. An empty Id
// still appears in the label, as (Id ""), whereas a missing one leaves just the index.
TEST(ContentDefinitionLoaderTest, RefusesBadBlockFilesNamingFileAndEntry) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  // The duplicate case places a different block between the two equal ids, so comparing neighbours
  // alone would not find it. The bad hex case has the right length and a leading #, and fails only
  // on its last character G. An icon has to be a plain name, which is why a text with path parts
  // is refused.
  const Case cases[] = {
      {"no list", "{\"Block\": []}", "Block: unknown key"},
      {"unknown key", BlockText("{\"Id\": \"a\", \"Colour\": \"#FFFFFF\"}"), "Blocks[0] (Id \"a\"): Colour: unknown key"},
      {"missing id", BlockText("{\"Id\": \"a\"}, {\"Name\": \"x\"}"), "Blocks[1]: missing \"Id\""},
      {"empty id", BlockText("{\"Id\": \"\"}"), "Blocks[0] (Id \"\"): \"Id\" is empty"},
      {"duplicate id", BlockText("{\"Id\": \"a\"}, {\"Id\": \"b\"}, {\"Id\": \"a\"}"),
       "Blocks[2] (Id \"a\"): duplicate Id"},
      {"wrong type", BlockText("{\"Id\": \"a\", \"Removable\": \"no\"}"), "Blocks[0] (Id \"a\"): Removable: expected true or false"},
      {"bad colour", BlockText("{\"Id\": \"a\", \"BlockSpriteNormal\": {\"Color\": \"red\", \"Icon\": \"\"}}"),
       "Blocks[0] (Id \"a\"): BlockSpriteNormal.Color: \"red\" is not #RRGGBB"},
      {"bad hex", BlockText("{\"Id\": \"a\", \"BlockSpriteNormal\": {\"Color\": \"#12345G\"}}"), "is not #RRGGBB"},
      {"bad icon", BlockText("{\"Id\": \"a\", \"BlockSpriteNormal\": {\"Color\": \"#123456\", \"Icon\": \"../x\"}}"),
       "BlockSpriteNormal.Icon: \"../x\" is not an icon name"},
      {"unknown look key", BlockText("{\"Id\": \"a\", \"BlockSpriteNormal\": {\"Color\": \"#123456\", \"Size\": 3}}"),
       "Blocks[0] (Id \"a\"): BlockSpriteNormal.Size: unknown key"},
  };
  for (const Case& c : cases) {
    auto result = ContentDefinitionLoader::ParseBlocks(c.text, "blocks.json");
    EXPECT_FALSE(result.IsOk()) << c.what;
    EXPECT_TRUE(result.Value.empty()) << c.what;
    EXPECT_NE(result.Error.find(c.expected), std::string::npos) << c.what << ": " << result.Error;
    EXPECT_EQ(result.Error.rfind("blocks.json: ", 0), 0u) << c.what << ": " << result.Error;
  }
}

// Tests built on this fixture load definitions into one registry component, either from a
// temporary folder with broken files or from the shipped content folder.
class BuiltInDefinitionsTest : public RuntimeTest {
 protected:
  // The component is created on the first call and the same one is returned afterwards. Tests rely
  // on this: a list set through one call must be the list that a later load and the checks after
  // it see.
  RemoteAssetManager& Registry() {
    if (_registry == nullptr) _registry = Root().CreateChild("Registry")->AddComponent<RemoteAssetManager>();
    return *_registry;
  }
  RemoteAssetManager* _registry = nullptr;
};

// The two files are judged separately: a valid copy of the shipped blocks lies beside a pieces
// file whose only grid has a single cell. The overall result is false, yet the blocks are taken
// over.
TEST_F(BuiltInDefinitionsTest, ABadFileLeavesItsBuiltInListAsItWas) {
  TempDir folder;
  std::filesystem::copy_file(ContentFolder() / "blocks.json", folder.Path() / "blocks.json");
  WriteFileText(folder.Path() / "pieces.json", PieceText("{\"PieceID\": 1, \"PieceShape\": [1]}"));
  // A marker entry placed before the load. Comparing the pointer afterwards shows that the old
  // list itself survived, which a rebuilt list with equal contents would not satisfy.
  auto kept = std::make_shared<PieceSO>();
  kept->PieceID = 99;
  Registry().LocalPieceSOList = {kept};

  LogCapture log;
  EXPECT_FALSE(ContentDefinitionLoader::LoadBuiltInDefinitions(folder.Path(), Registry()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "pieces.json: Pieces[0] (PieceID 1): PieceShape has 1 cell, expected 25"));
  ASSERT_EQ(Registry().LocalPieceSOList.size(), 1u);
  EXPECT_EQ(Registry().LocalPieceSOList[0], kept);
  // The good file of the pair still loads.
  EXPECT_FALSE(Registry().LocalBlockSOList.empty());
}

TEST_F(BuiltInDefinitionsTest, MissingFilesAreReportedAndNothingChanges) {
  TempDir folder;
  LogCapture log;
  // The folder does not exist, so both reads fail. Both errors are expected in the log, which
  // means that failing on one file must not keep the other from being tried.
  EXPECT_FALSE(ContentDefinitionLoader::LoadBuiltInDefinitions(folder.Path() / "absent", Registry()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "blocks.json: cannot read the file"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "pieces.json: cannot read the file"));
  EXPECT_TRUE(Registry().LocalBlockSOList.empty());
  EXPECT_TRUE(Registry().LocalPieceSOList.empty());
}

TEST(ContentDefinitionLoaderFileTest, OversizedFilesAreRefusedUnread) {
  TempDir folder;
  std::filesystem::path path = folder.Path() / "pieces.json";
  WriteFileText(path, "{\"Pieces\": []}");
  // The small file loads first, which shows that its path and text are fine before its size is
  // changed.
  EXPECT_TRUE(ContentDefinitionLoader::LoadPiecesFile(path).IsOk());
  // Growing the file to one byte past the limit tests the boundary without writing megabytes of
  // text.
  std::filesystem::resize_file(path, ContentDefinitionLoader::MaxFileBytes + 1);
  auto result = ContentDefinitionLoader::LoadPiecesFile(path);
  EXPECT_FALSE(result.IsOk());
  // 4194304 is 4 * 1024 * 1024. The number is spelled out here, so changing MaxFileBytes means
  // changing this text too. Matching the size message also shows that the refusal came from the
  // length and not from parsing the padded text.
  EXPECT_NE(result.Error.find("more than the 4194304 allowed"), std::string::npos) << result.Error;
}

TEST_F(BuiltInDefinitionsTest, ShippedBlocksHaveTheClassicBlockCollectablesAndAStone) {
  ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(ContentFolder(), Registry()));
  // Loading fills the registry's local lists, and registering follows before the default id and
  // the block list are asked for. Keep this order in new tests of shipped data.
  Registry().RegisterLocalAssets();
  EXPECT_EQ(Registry().FindDefaultBlockId(), ClassicBlockId);
  int collectablesOnPieces = 0;
  int fixedBlocks = 0;
  // Each look is written as one text of red, green, blue and icon. Two blocks sharing both tint
  // and icon give the same text and collapse into one entry, so the set ends up smaller than the
  // block list. Blocks may share a tint if their icons differ.
  std::set<std::string> looks;
  for (const auto& block : Registry().BlockSOList()) {
    EXPECT_TRUE(block->BlockSpriteNormal.IsSet) << block->Name;
    looks.insert(fmt::format("{}/{}/{}/{}", block->BlockSpriteNormal.Tint.r, block->BlockSpriteNormal.Tint.g,
                             block->BlockSpriteNormal.Tint.b, block->BlockSpriteNormal.Icon));
    if (block->Collectable && block->AppearOnPiece) ++collectablesOnPieces;
    if (!block->Removable) {
      ++fixedBlocks;
      EXPECT_FALSE(block->AppearOnPiece) << "a fixed block on a drawn piece could never be cleared";
    }
  }
  EXPECT_GE(collectablesOnPieces, 3);
  EXPECT_GE(fixedBlocks, 1);
  EXPECT_EQ(looks.size(), Registry().BlockSOList().size()) << "every block kind has its own look";
}

TEST_F(BuiltInDefinitionsTest, ShippedPiecesFormTheUsualFamilyAndEveryShapeIsOfferedSomewhere) {
  ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(ContentFolder(), Registry()));
  Registry().RegisterLocalAssets();
  // The full 25-cell grid is the key, position included. A shape drawn one column further right
  // would count as a new one, so this finds exact repeats only.
  std::set<std::array<bool, ShapeCellCount>> shapes;
  for (const auto& piece : Registry().PieceSOList()) {
    EXPECT_TRUE(shapes.insert(piece->PieceShape).second) << "shape " << piece->PieceID << " appears twice";
    bool offered = false;
    // A piece needs just one preset that offers it, but it must have an entry for each of the
    // four. A shape meant for Hard alone therefore still lists the other three.
    for (const char* preset : {"Default", "Flat", "Medium", "Hard"}) {
      offered = offered || piece->IsEligibleForPreset(preset);
      // Exactly one entry per preset, so every preset decides about every shape.
      int entries = 0;
      // The comparison adds 1 or 0. A preset that is left out gives 0 and one listed twice gives
      // 2, and both fail the check below.
      for (const auto& probability : piece->Probabilities) entries += probability.PresetName == preset;
      EXPECT_EQ(entries, 1) << piece->PieceID << " " << preset;
    }
    EXPECT_TRUE(offered) << piece->PieceID;
  }
  // Takes the indices of the filled cells, where index = row * 5 + column, and looks for exactly
  // that grid. {0, 5, 10, 15, 20} is thus the first column from top to bottom, and {0, 1, 5, 6} a
  // square of two by two. The shapes asked for touch the top row and the left column, so a shipped
  // piece stored elsewhere in its grid would not be found.
  auto has = [&](std::initializer_list<int> cells) {
    std::array<bool, ShapeCellCount> shape{};
    for (int k : cells) shape[k] = true;
    return shapes.contains(shape);
  };
  EXPECT_TRUE(has({0}));
  EXPECT_TRUE(has({0, 1, 2, 3, 4}) && has({0, 5, 10, 15, 20}) && has({0, 1}) && has({0, 5}));
  EXPECT_TRUE(has({0, 1, 5, 6}) && has({0, 1, 2, 5, 6, 7, 10, 11, 12}));
  EXPECT_TRUE(has({0, 1, 2, 5, 6, 7}) && has({0, 1, 5, 6, 10, 11}));
  EXPECT_TRUE(has({0, 1, 5}) && has({0, 1, 6}) && has({0, 5, 6}) && has({1, 5, 6}));  // small corners
  EXPECT_TRUE(has({0, 1, 2, 5, 10}) && has({2, 7, 10, 11, 12}));                    // large corners
  EXPECT_TRUE(has({0, 1, 2, 6}) && has({1, 5, 6, 7}));                              // T
  EXPECT_TRUE(has({0, 1, 6, 7}) && has({1, 2, 5, 6}));                              // S, Z
  // A lower bound, so new shapes can be added without touching this test, while removing some
  // below 37 fails it.
  EXPECT_GE(shapes.size(), 37u);
}

TEST_F(BuiltInDefinitionsTest, PresetsGrowHarderFromFlatToHard) {
  // Harder presets offer bigger pieces on average and more of the awkward ones (five blocks or
  // more, or an S or Z that leaves holes).
  ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(ContentFolder(), Registry()));
  Registry().RegisterLocalAssets();
  // The S and Z test compares fixed cells, so it covers the two lying and two standing forms only
  // where they touch the top and left edges. Requiring exactly 4 filled cells keeps bigger pieces
  // that contain such a pattern out of this part; they count as awkward through their size
  // instead.
  auto isAwkward = [](const PieceSO& piece) {
    const auto& s = piece.PieceShape;
    bool sz = piece.FilledCellCount() == 4 &&
              ((s[0] && s[1] && s[6] && s[7]) || (s[1] && s[2] && s[5] && s[6]) || (s[1] && s[5] && s[6] && s[10]) ||
               (s[0] && s[5] && s[6] && s[11]));
    return piece.FilledCellCount() >= 5 || sz;
  };
  // Both start at 0, so the first preset is measured too: Flat must average more than 0.2 blocks
  // and give awkward pieces more than 0.04 of its weight.
  double previousMean = 0;
  double previousAwkward = 0;
  // The order matters, since each preset is compared with the one before it. Default comes second
  // here, between Flat and Medium.
  for (const char* preset : {"Flat", "Default", "Medium", "Hard"}) {
    double total = 0, blocks = 0, awkward = 0;
    for (const auto& piece : Registry().GetPieceSOListByPresetName(preset)) {
      float weight = 0;
      // The call also hands back the weight through its second argument. A listed piece that is
      // not eligible stops the test, because its weight would not be usable in the sums.
      ASSERT_TRUE(piece->IsEligibleForPreset(preset, &weight));
      total += weight;
      // Sums are weighted, so the quotients below are what a draw by weight gives on average. A
      // one-block piece of weight 3 and a five-block piece of weight 1 give (3 + 5) / 4 = 2
      // blocks, and an awkward share of 1 / 4 = 0.25.
      blocks += weight * piece->FilledCellCount();
      awkward += isAwkward(*piece) ? weight : 0;
    }
    // Guards the divisions below: a preset with no pieces, or only zero weights, would divide by
    // zero.
    ASSERT_GT(total, 0) << preset;
    // The margins demand a real step between neighbours. If Flat averages 3.0 blocks, Default has
    // to be above 3.2. Changing one weight in the data moves two comparisons, the one with the
    // preset before and the one with the preset after.
    EXPECT_GT(blocks / total, previousMean + 0.2) << preset;
    EXPECT_GT(awkward / total, previousAwkward + 0.04) << preset;
    previousMean = blocks / total;
    previousAwkward = awkward / total;
  }
}
