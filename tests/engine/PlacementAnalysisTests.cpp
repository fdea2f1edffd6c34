// Placement analysis on the board-string form: the fit-test and line-count examples, the filters,
// the weighted pick and the three-slot generator with its two error messages.
#include "engine/PlacementAnalysis.h"

#include "content/ContentDefinitionLoader.h"
#include "content/RemoteAssetManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/PieceInstance.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
using Shape = std::array<bool, ShapeCellCount>;
using Board = std::vector<std::string>;

// Cell indices run row by row over a grid five cells wide, so {0, 1} is a horizontal pair, {0, 5}
// a vertical one and {0, 6, 12} would be a diagonal. The index is not range-checked.
Shape ShapeOf(std::initializer_list<int> cells) {
  Shape shape{};
  for (int k : cells) shape[k] = true;
  return shape;
}

// The piece gets a weight for one preset and no entry for others. Tests use that to keep a piece
// out of another preset's draw.
std::shared_ptr<PieceSO> MakePiece(int id, std::initializer_list<int> cells, float weight = 1,
                                   const char* preset = "Default") {
  auto piece = std::make_shared<PieceSO>();
  piece->PieceID = id;
  piece->PieceShape = ShapeOf(cells);
  piece->Probabilities = {{preset, weight}};
  return piece;
}

Board EmptyBoard() { return Board(100, ""); }

// Every tile occupied except the listed (x, y) tiles.
Board BoardFreeOnly(std::initializer_list<std::pair<int, int>> freeTiles) {
  // Tile (x, y) is entry 10 * x + y, with x as the row, so (9, 1) is entry 91. An empty list
  // leaves the board completely full.
  Board board(100, "b");
  for (auto [x, y] : freeTiles) board[10 * x + y] = "";
  return board;
}

// Row 0 full except tile (0, 9); everything else empty.
Board RowZeroMissingLastTile() {
  Board board = EmptyBoard();
  for (int y = 0; y < 9; ++y) board[y] = "b";
  return board;
}

std::vector<Shape> ShippedShapes() {
  auto pieces = ContentDefinitionLoader::LoadPiecesFile(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" /
                                                        "pieces.json");
  std::vector<Shape> shapes;
  for (const auto& piece : pieces.Value) shapes.push_back(piece->PieceShape);
  return shapes;
}
}  // namespace

TEST(PlacementAnalysisTest, OnAnEmptyBoardEveryShapeFitsAndCompletesNoLine) {
  std::vector<Shape> shapes = ShippedShapes();
  // A load that yields no shapes would let the loop below pass without checking anything, so the
  // test stops here.
  ASSERT_FALSE(shapes.empty());
  for (const Shape& shape : shapes) {
    EXPECT_TRUE(PlacementAnalysis::CheckPieceCanPlaceOnBoard(EmptyBoard(), shape));
    // 0 and -1 mean different things: 0 is "fits but completes nothing", -1 is "fits nowhere". A
    // shape is at most five cells wide, so it cannot fill a ten-tile line by itself.
    EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(EmptyBoard(), shape), 0);
  }
}

TEST(PlacementAnalysisTest, FitAndLineCountExamples) {
  struct Case {
    const char* what;
    Board board;
    Shape shape;
    bool fits;
    // The highest line count over all legal placements, not the count for one position; -1 when
    // there is no legal placement.
    int bestLines;
  };
  Board fullRowFive = EmptyBoard();
  for (int y = 0; y < 10; ++y) fullRowFive[50 + y] = "b";
  Board crossing = EmptyBoard();  // row 4 and column 6 full except their crossing (4, 6)
  // Entries 40 to 49 are row 4, and entries 6, 16 up to 96 are column 6. Both series write entry
  // 46, so it can be freed only after the loop.
  for (int t = 0; t < 10; ++t) {
    crossing[40 + t] = "b";
    crossing[10 * t + 6] = "b";
  }
  crossing[46] = "";
  Board stacked = RowZeroMissingLastTile();
  stacked[3] = "a;b;c";  // stacked tiles are just occupied
  // Filling the last free tiles of a board completes ten rows and ten columns, hence 20. With row
  // 0 lacking (0, 9), a horizontal pair would also need the taken (0, 8), so it fits only
  // elsewhere and scores 0, while a vertical pair on (0, 9) and (1, 9) scores 1. In {1, 5, 6} the
  // first filled cell is the anchor, and cell 5 lies one column to its left: anchored at (0, 1) it
  // needs (1, 0), which the blocked case has taken.
  const Case cases[] = {
      {"two free tiles, horizontal pair fills the board", BoardFreeOnly({{0, 0}, {0, 1}}), ShapeOf({0, 1}), true, 20},
      {"two free tiles, vertical pair", BoardFreeOnly({{0, 0}, {0, 1}}), ShapeOf({0, 5}), false, -1},
      {"row almost full, single block", RowZeroMissingLastTile(), ShapeOf({0}), true, 1},
      {"row almost full, horizontal pair", RowZeroMissingLastTile(), ShapeOf({0, 1}), true, 0},
      {"row almost full, vertical pair", RowZeroMissingLastTile(), ShapeOf({0, 5}), true, 1},
      {"stacked blocks count as occupied", stacked, ShapeOf({0}), true, 1},
      {"an already full row counts", fullRowFive, ShapeOf({0}), true, 1},
      {"row and column completed at once", crossing, ShapeOf({0}), true, 2},
      {"full board", BoardFreeOnly({}), ShapeOf({0}), false, -1},
      {"anchor right of a later cell", BoardFreeOnly({{0, 1}, {1, 0}, {1, 1}}), ShapeOf({1, 5, 6}), true, 20},
      {"anchor right of a later cell, blocked", BoardFreeOnly({{0, 1}, {1, 1}, {1, 2}}), ShapeOf({1, 5, 6}), false, -1},
      {"shape too wide for the free row", BoardFreeOnly({{9, 0}, {9, 1}, {9, 2}, {9, 3}}), ShapeOf({0, 1, 2, 3, 4}),
       false, -1},
  };
  for (const Case& c : cases) {
    // Each case checks both answers together, because a shape that does not fit must also report
    // -1 and one that fits must report 0 or more.
    EXPECT_EQ(PlacementAnalysis::CheckPieceCanPlaceOnBoard(c.board, c.shape), c.fits) << c.what;
    EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(c.board, c.shape), c.bestLines) << c.what;
    // The definition and block-id forms give the same answers.
    PieceSO definition;
    definition.PieceShape = c.shape;
    PieceInfo info(definition, "x");
    EXPECT_EQ(PlacementAnalysis::CheckPieceCanPlaceOnBoard(c.board, definition), c.fits) << c.what;
    EXPECT_EQ(PlacementAnalysis::CheckPieceCanPlaceOnBoard(c.board, &info), c.fits) << c.what;
    EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(c.board, definition), c.bestLines) << c.what;
    EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(c.board, &info), c.bestLines) << c.what;
  }
}

TEST(PlacementAnalysisTest, MissingOrMalformedListsLogAndAnswerNoFit) {
  PieceInfo single;
  // One filled cell makes this a valid piece, so in the "no board" case the board is the only bad
  // argument.
  single.PieceShape[0] = "x";
  // Each entry is filled, so it is the length of the list, not its content, that gets it refused.
  std::vector<std::string> shortShape(24, "x");
  struct Case {
    const char* what;
    // The calls are stored and run later, inside the log capture. This also lets cases that use
    // different overloads share one table.
    std::function<bool()> fits;
    std::function<int()> lines;
  };
  // The casts on nullptr select the PieceInfo pointer overload. The capturing lambdas hold
  // references to single and shortShape, which must outlive the table.
  const Case cases[] = {
      {"short board", [] { return PlacementAnalysis::CheckPieceCanPlaceOnBoard(Board(99, ""), ShapeOf({0})); },
       [] { return PlacementAnalysis::CheckPieceOnBoard(Board(99, ""), ShapeOf({0})); }},
      {"no board", [&] { return PlacementAnalysis::CheckPieceCanPlaceOnBoard(Board{}, &single); },
       [&] { return PlacementAnalysis::CheckPieceOnBoard(Board{}, &single); }},
      {"no piece", [] { return PlacementAnalysis::CheckPieceCanPlaceOnBoard(EmptyBoard(), static_cast<PieceInfo*>(nullptr)); },
       [] { return PlacementAnalysis::CheckPieceOnBoard(EmptyBoard(), static_cast<PieceInfo*>(nullptr)); }},
      {"short shape", [&] { return PlacementAnalysis::CheckPieceCanPlaceOnBoard(EmptyBoard(), shortShape); },
       [&] { return PlacementAnalysis::CheckPieceOnBoard(EmptyBoard(), shortShape); }},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps errors from earlier cases out of the count.
    LogCapture log;
    EXPECT_FALSE(c.fits()) << c.what;
    EXPECT_EQ(c.lines(), -1) << c.what;
    // Two calls, two errors in total: the line count on bad input logs once and does not repeat
    // the message for each position it might have tried.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CheckPieceCanPlaceOnBoard: blocksOnBoard or pieceShape is null"))
        << c.what;
  }
  // A shape with no filled cell fits nowhere, silently.
  LogCapture log;
  EXPECT_FALSE(PlacementAnalysis::CheckPieceCanPlaceOnBoard(EmptyBoard(), Shape{}));
  EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(EmptyBoard(), Shape{}), -1);
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(PlacementAnalysisTest, CountsFullRowsAndColumnsOfAGrid) {
  OccupancyGrid grid{};
  EXPECT_EQ(PlacementAnalysis::CountFullLinesOnBoard(grid), 0);
  // Rows 2 and 7 and column 4 become full. They share tiles (2, 4) and (7, 4), yet each line still
  // counts once, giving 3.
  for (int t = 0; t < 10; ++t) grid[2][t] = grid[7][t] = grid[t][4] = true;
  EXPECT_EQ(PlacementAnalysis::CountFullLinesOnBoard(grid), 3);
  grid[5][4] = false;  // breaks the column, not the rows
  EXPECT_EQ(PlacementAnalysis::CountFullLinesOnBoard(grid), 2);
  for (auto& row : grid) row.fill(true);
  EXPECT_EQ(PlacementAnalysis::CountFullLinesOnBoard(grid), 20);
}

TEST(PlacementAnalysisTest, FilterKeepsShapesThatFitWithoutCompletingALine) {
  auto single = MakePiece(1, {0});
  auto pair = MakePiece(2, {0, 1});
  auto bigSquare = MakePiece(3, {0, 1, 2, 5, 6, 7, 10, 11, 12});
  PlacementAnalysis::PieceSOList list = {single, pair, bigSquare};
  // The last argument is the least number of blocks a shape may have. At 1 it removes nothing
  // here, and the single goes because it can complete row 0. At 3 the two-block pair goes as well.
  // Kept shapes stay in list order.
  auto kept = PlacementAnalysis::FilterPieceShapes(list, RowZeroMissingLastTile(), 1);
  EXPECT_EQ(kept, (PlacementAnalysis::PieceSOList{pair, bigSquare}));
  EXPECT_EQ(PlacementAnalysis::FilterPieceShapes(list, RowZeroMissingLastTile(), 3), (PlacementAnalysis::PieceSOList{bigSquare}));
  // Rows 1, 4 and 7 blocked at every even column leave no 3 x 3 room: the square fits nowhere
  // (-1) and is dropped, while the small shapes fit without completing anything.
  Board striped = EmptyBoard();
  // Any three neighbouring rows include one of 1, 4 and 7, and any three neighbouring columns
  // include an even one, so each 3 x 3 area meets a blocked tile.
  for (int x : {1, 4, 7})
    for (int y = 0; y < 10; y += 2) striped[10 * x + y] = "b";
  EXPECT_EQ(PlacementAnalysis::CheckPieceOnBoard(striped, bigSquare->PieceShape), -1);
  EXPECT_EQ(PlacementAnalysis::FilterPieceShapes(list, striped, 0), (PlacementAnalysis::PieceSOList{single, pair}));
  // A board of the wrong length makes each shape answer -1, so nothing is kept.
  EXPECT_TRUE(PlacementAnalysis::FilterPieceShapes(list, Board(3, ""), 0).empty());
}

TEST(PlacementAnalysisTest, RandomPieceFollowsThePresetWeights) {
  // A fixed seed makes the draws repeatable. Adding a draw before the loop changes the sequence
  // the checks see.
  Random::Seed(11);
  PlacementAnalysis::PieceSOList list = {MakePiece(1, {0}, 1, "Hard"), MakePiece(2, {0}, 3, "Hard")};
  std::map<int, int> counts;
  // RandomPiece answers a position in the list, not a PieceID, so counts[1] belongs to the piece
  // with id 2.
  for (int i = 0; i < 4000; ++i) ++counts[PlacementAnalysis::RandomPiece(list, "Hard")];
  EXPECT_EQ(counts.size(), 2u);
  // Weights 1 and 3 give the second piece 3 / 4 of the draws. Over 4000 draws the standard
  // deviation is about 0.007, so the 0.03 margin is more than four of them.
  EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);
  // Only the preset's own entry counts.
  PlacementAnalysis::PieceSOList other = {MakePiece(1, {0}, 5, "Flat"), MakePiece(2, {0}, 1, "Hard")};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(PlacementAnalysis::RandomPiece(other, "Hard"), 1);
  // An empty list also answers 0, which is no valid position in it, so a caller has to check for
  // emptiness before indexing.
  EXPECT_EQ(PlacementAnalysis::RandomPiece({}, "Hard"), 0);
}

TEST(PlacementAnalysisTest, GetMaxDestructionsLogsTheCount) {
  LogCapture log;
  EXPECT_EQ(PlacementAnalysis::GetMaxDestructionsDestroyedByPiece(Bitboard::FromBlocksOnBoard(RowZeroMissingLastTile()),
                                                                   ShapeOf({0})),
            1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "This Piece can cause the maximum destructions of 1"));
}

namespace {
// A registry with four shapes under "Default": single (1), horizontal pair (2), vertical pair (3)
// and the 3 x 3 square (4); a fifth (5) is offered only under "Hard".
class PieceGeneratorTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Random::Seed(5);
    Node* managers = Root().CreateChild("Managers");
    _registry = managers->AddComponent<RemoteAssetManager>();
    managers->AddComponent<BlockInstanceManager>();
    managers->AddComponent<PieceInstanceManager>();
    _registry->RegisterPieceSO(MakePiece(1, {0}));
    _registry->RegisterPieceSO(MakePiece(2, {0, 1}));
    _registry->RegisterPieceSO(MakePiece(3, {0, 5}));
    _registry->RegisterPieceSO(MakePiece(4, {0, 1, 2, 5, 6, 7, 10, 11, 12}));
    // With no "Default" entry, id 5 must not show up in the sets that Drawn collects, since Drawn
    // asks for "Default".
    _registry->RegisterPieceSO(MakePiece(5, {0, 1, 2}, 1, "Hard"));
  }

  // Ids drawn for one kind of slot over many calls.
  std::set<int> Drawn(const Board& board, PieceParamEnum param, int minBlocks = 0, int maxBlocks = 0) {
    std::set<int> ids;
    // 200 calls with three slots give 600 draws. With at most five equally weighted candidates,
    // missing one is practically impossible, so tests can compare the exact set.
    for (int i = 0; i < 200; ++i) {
      auto shapes = PlacementAnalysis::ChoosePieceShapes(board, "Default", minBlocks, maxBlocks, {param, param, param});
      EXPECT_TRUE(shapes.has_value());
      // EXPECT_TRUE does not end the function, and reading an empty optional below would be
      // undefined.
      if (!shapes) break;
      // A slot without a shape is recorded as -1, so it appears in the compared set instead of
      // being skipped.
      for (const auto& shape : *shapes) ids.insert(shape ? shape->PieceID : -1);
    }
    return ids;
  }

  RemoteAssetManager* _registry = nullptr;
};
}  // namespace

TEST_F(PieceGeneratorTest, EachSlotKindSelectsItsShapesOrFallsBackToAll) {
  // Only (9, 0) and (9, 1) free: the single and the horizontal pair fit and both complete lines.
  Board corner = BoardFreeOnly({{9, 0}, {9, 1}});
  struct Case {
    const char* what;
    Board board;
    PieceParamEnum param;
    std::set<int> expected;
  };
  // Sorting goes by a shape's best result. On the almost full row the single could be placed
  // without completing anything, but its best is 1, so it counts as destroying and not as
  // CanPlaceAndNoDestroy. On the corner board ids 1 and 2 complete lines and 3 and 4 do not fit,
  // so no shape qualifies for "no destroy" and the whole list is used.
  const Case cases[] = {
      {"cannot place", corner, PieceParamEnum::CanNotPlace, {3, 4}},
      {"can place", corner, PieceParamEnum::CanPlaceAndRandomDestroy, {1, 2}},
      {"destroys one at least", corner, PieceParamEnum::DestroyOneAtLeast, {1, 2}},
      {"no destroy: nothing qualifies, all are used", corner, PieceParamEnum::CanPlaceAndNoDestroy, {1, 2, 3, 4}},
      {"random", corner, PieceParamEnum::Random, {1, 2, 3, 4}},
      {"cannot place on an empty board falls back to all", EmptyBoard(), PieceParamEnum::CanNotPlace, {1, 2, 3, 4}},
      {"no destroy on the almost full row", RowZeroMissingLastTile(), PieceParamEnum::CanPlaceAndNoDestroy, {2, 4}},
      {"destroy on the almost full row", RowZeroMissingLastTile(), PieceParamEnum::DestroyOneAtLeast, {1, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Drawn(c.board, c.param), c.expected) << c.what;
}

TEST_F(PieceGeneratorTest, BlockBoundsNarrowTheShapeList) {
  // A bound of 0 means no limit on that side. A minimum of 2 drops only the single, and a maximum
  // of 2 drops only the nine-block square.
  EXPECT_EQ(Drawn(EmptyBoard(), PieceParamEnum::Random, 2, 0), (std::set<int>{2, 3, 4}));
  EXPECT_EQ(Drawn(EmptyBoard(), PieceParamEnum::Random, 0, 2), (std::set<int>{1, 2, 3}));
  // The call still succeeds, but with empty slots: the fallback draws from the list already
  // narrowed by the bounds, and no shape has ten blocks.
  EXPECT_EQ(Drawn(EmptyBoard(), PieceParamEnum::Random, 10, 0), (std::set<int>{-1}));  // nothing left at all
}

TEST_F(PieceGeneratorTest, InvalidParametersLogAndCreateNothing) {
  Node* slots[3] = {Root().CreateChild("Slot0"), Root().CreateChild("Slot1"), Root().CreateChild("Slot2")};
  std::vector<Node*> containers(slots, slots + 3);
  struct Case {
    int minBlocks, maxBlocks;
    std::vector<PieceParamEnum> params;
    const char* message;
  };
  // Exactly three slot parameters are required. Bounds 2 and 4 together are refused, although a
  // bound of 2 on either side alone is accepted in the test above; a negative bound is refused
  // too.
  const Case cases[] = {
      {0, 0, {PieceParamEnum::Random, PieceParamEnum::Random}, "PieceListGenerator: Invalid paramters: pieceParams.Length[2]"},
      {0, 0, {}, "PieceListGenerator: Invalid paramters: pieceParams.Length[0]"},
      {2, 4, {PieceParamEnum::Random, PieceParamEnum::Random, PieceParamEnum::Random},
       "PieceListGenerator: Invalid paramters: minBlocks[2] maxBlocks[4]"},
      {-1, 0, {PieceParamEnum::Random, PieceParamEnum::Random, PieceParamEnum::Random},
       "PieceListGenerator: Invalid paramters: minBlocks[-1] maxBlocks[0]"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto pieces = PlacementAnalysis::PieceListGenerator(containers, EmptyBoard(), "Default", c.minBlocks, c.maxBlocks,
                                                        c.params);
    EXPECT_FALSE(pieces.has_value()) << c.message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
    // The containers are shared by the cases, so parameters must be checked before any piece is
    // created, or a leftover child would show here.
    for (Node* slot : slots) EXPECT_EQ(slot->ChildCount(), 0u) << c.message;
  }
}

TEST_F(PieceGeneratorTest, GeneratorCreatesOnePieceUnderEachContainer) {
  Node* slots[3] = {Root().CreateChild("Slot0"), Root().CreateChild("Slot1"), Root().CreateChild("Slot2")};
  Board corner = BoardFreeOnly({{9, 0}, {9, 1}});
  // The middle slot asks for a different kind than its neighbours, which shows that each parameter
  // applies to the slot at its own position.
  auto pieces = PlacementAnalysis::PieceListGenerator(
      {slots[0], slots[1], slots[2]}, corner, "Default", 0, 0,
      {PieceParamEnum::CanNotPlace, PieceParamEnum::DestroyOneAtLeast, PieceParamEnum::CanNotPlace});
  ASSERT_TRUE(pieces.has_value());
  ASSERT_EQ(pieces->size(), 3u);
  for (int j = 0; j < 3; ++j) {
    PieceInstance* piece = (*pieces)[j];
    ASSERT_NE(piece, nullptr) << j;
    EXPECT_EQ(piece->GetNode().Parent(), slots[j]);
  }
  // Two shapes qualify for each kind on this board and the pick is random, so either id is right.
  EXPECT_TRUE((*pieces)[0]->PieceID() == 3 || (*pieces)[0]->PieceID() == 4);
  EXPECT_TRUE((*pieces)[1]->PieceID() == 1 || (*pieces)[1]->PieceID() == 2);
  // A missing container leaves its slot empty instead of failing the call.
  LogCapture log;
  // One container for three parameters: the result still has three positions, and the two without
  // a container hold null.
  auto partial = PlacementAnalysis::PieceListGenerator({slots[0]}, EmptyBoard(), "Default", 0, 0,
                                                       {PieceParamEnum::Random, PieceParamEnum::Random, PieceParamEnum::Random});
  ASSERT_TRUE(partial.has_value());
  EXPECT_NE((*partial)[0], nullptr);
  EXPECT_EQ((*partial)[1], nullptr);
  EXPECT_EQ((*partial)[2], nullptr);
}

TEST_F(PieceGeneratorTest, ChoiceFollowsRegistryChangesBetweenCalls) {
  // The prepared preset lists are kept between calls; every change of the registry must show.
  EXPECT_EQ(Drawn(EmptyBoard(), PieceParamEnum::Random), (std::set<int>{1, 2, 3, 4}));
  // The draws just above have already used the "Default" list, so id 6 can appear only if
  // registering a piece renews what was kept.
  _registry->RegisterPieceSO(MakePiece(6, {0, 1, 2, 3}));
  EXPECT_EQ(Drawn(EmptyBoard(), PieceParamEnum::Random), (std::set<int>{1, 2, 3, 4, 6}));
  // "Hard" has its own list, holding just id 5, and asking for it must not return shapes prepared
  // for "Default".
  auto hard = PlacementAnalysis::ChoosePieceShapes(EmptyBoard(), "Hard", 0, 0,
                                                   {PieceParamEnum::Random, PieceParamEnum::Random, PieceParamEnum::Random});
  ASSERT_TRUE(hard.has_value());
  for (const auto& shape : *hard) EXPECT_EQ(shape ? shape->PieceID : -1, 5);
  // After unloading, the old shapes must be gone from the draw as well, so each slot comes back
  // empty and the set is {-1}.
  _registry->UnloadAllRemoteAsset();
  EXPECT_EQ(Drawn(EmptyBoard(), PieceParamEnum::Random), (std::set<int>{-1}));
  _registry->RegisterPieceSO(MakePiece(7, {0, 5, 10}));
  // Only id 7 is left, with none of the earlier ids returning. On the next board it fits exactly,
  // so no shape qualifies as CanNotPlace and the fallback to the whole list gives 7 again.
  EXPECT_EQ(Drawn(EmptyBoard(), PieceParamEnum::Random), (std::set<int>{7}));
  // The vertical line fits only in a free column; here only column 0 of rows 0-2 is free.
  EXPECT_EQ(Drawn(BoardFreeOnly({{0, 0}, {1, 0}, {2, 0}}), PieceParamEnum::CanNotPlace), (std::set<int>{7}));
}
