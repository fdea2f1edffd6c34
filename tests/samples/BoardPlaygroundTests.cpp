/*
 * Checks that a level file becomes a playable board, and that one which cannot be played is
 * refused with a message. Both tests start from the same valid level as JSON, write it to a
 * temporary folder and pass the path to Build. One test spoils a single thing at a time and looks
 * for the matching message; the other builds the level as it is, steps a few frames, drags pieces
 * through the board driver and reads the JSON state after the moves.
 */
#include "engine/BoardTestFixture.h"

#include "engine/BoardDriver.h"
#include "samples/BoardPlayground.h"
#include "runtime/StateDump.h"

#include <gtest/gtest.h>

namespace {

class BoardPlaygroundTest : public EngineSceneTest {
 protected:
  std::string WriteLevel(const nlohmann::json& json) {
    auto path = _dir.Path() / "level.json";
    WriteFileText(path, json.dump(2));
    return path.string();
  }

  // Row 0 is one block short: tile 0 holds A and B, tiles 1 to 8 hold A, and tile 9 is left out,
  // so a single block there completes the row. Four pieces are authored for a panel of three, so
  // the last one appears only with the refill. The scores and messages expected below depend on
  // these values.
  static nlohmann::json ValidLevel() {
    Level level("2026-12-23");
    level.BlocksOnBoard[0] = "A;B";
    for (int y = 1; y < 9; ++y) level.BlocksOnBoard[y] = "A";
    PieceInfo single;
    single.PieceShapeId = 1;
    single.PieceShape[0] = "B";
    PieceInfo across;
    across.PieceShapeId = 2;
    across.PieceShape[0] = across.PieceShape[1] = std::string(ClassicBlockId);
    level.PieceSequence = {single, across, single, across};
    return level.ToJson();
  }

  TempDir _dir;
};

TEST_F(BoardPlaygroundTest, LevelFilesThatCannotBePlayedAreRefusedByName) {
  struct Case {
    const char* Name;
    std::function<void(nlohmann::json&)> Break;
    const char* Message;
  };
  // Each lambda spoils one thing in a fresh copy of the valid level. Erasing index 99 of 100 tiles
  // leaves 99, and shape 1 fills cell 0 alone, so an extra A in cell 6 no longer fits it.
  const std::vector<Case> cases = {
      {"short board", [](auto& j) { j["BlocksOnBoard"].erase(99); }, "BlocksOnBoard: expected 100 tiles, found 99"},
      {"unknown block on the board", [](auto& j) { j["BlocksOnBoard"][4] = "A;zzz"; },
       "BlocksOnBoard[4]: unknown block id \"zzz\""},
      {"unknown shape", [](auto& j) { j["PieceSequence"][1]["PieceShapeId"] = 404; },
       "PieceSequence[1]: unknown piece shape id 404"},
      {"cells not matching the shape", [](auto& j) { j["PieceSequence"][0]["PieceShape"][6] = "A"; },
       "PieceSequence[0]: PieceShape does not match shape 1 at cell 6"},
      {"unknown preset", [](auto& j) { j["PieceShapeProbabilityPresetName"] = "Nightmare"; },
       "no piece shape has weights for preset \"Nightmare\""},
      {"misspelt field", [](auto& j) { j["PieceSequense"] = nlohmann::json::array(); }, "PieceSequense: unknown key"},
      {"wrong type", [](auto& j) { j["Difficulty"] = "hard"; }, "Difficulty: expected an integer"},
      {"bad chance",
       [](auto& j) { j["PossibleSpecialBlocks"] = {{{"BlockId", "A"}, {"ProbabilityInPiece", 3}}}; },
       "PossibleSpecialBlocks[0]: ProbabilityInPiece must be from 0 to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    nlohmann::json json = ValidLevel();
    c.Break(json);
    std::string problem = BoardPlayground::Build(Root(), WriteLevel(json));
    EXPECT_NE(problem.find(c.Message), std::string::npos) << problem;
    // A refused level must leave no node behind. The cases share one root, so a leftover would
    // fail the later cases too.
    EXPECT_EQ(Root().Find("BoardPlayground"), nullptr);
  }
  WriteFileText(_dir.Path() / "broken.json", "{\"Name\": ");
  EXPECT_NE(BoardPlayground::Build(Root(), (_dir.Path() / "broken.json").string()).find("not valid JSON"),
            std::string::npos);
  EXPECT_NE(BoardPlayground::Build(Root(), (_dir.Path() / "missing.json").string()).find("cannot read level file"),
            std::string::npos);
}

TEST_F(BoardPlaygroundTest, LevelStartsWithItsBoardAndAuthoredPiecesThenScoresPlacements) {
  ASSERT_EQ(BoardPlayground::Build(Root(), WriteLevel(ValidLevel())), "");
  Step(2);
  auto state = BoardDriver::StateJson();
  // Indexing a non-const null JSON value adds members instead of failing, so the type is checked
  // first.
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["BlocksOnBoard"][0], "A;B");
  EXPECT_EQ(state["PiecesOnPanel"][0]["PieceShapeId"], 1);
  EXPECT_EQ(state["PiecesOnPanel"][0]["PieceShape"][0], "B");
  EXPECT_EQ(state["PiecesOnPanel"][1]["PieceShapeId"], 2);
  EXPECT_EQ(state["PiecesOnPanel"][2]["PieceShapeId"], 1);
  EXPECT_EQ(state["Score"], 0);
  EXPECT_EQ(StateDump::Collect()["board"], state);

  auto drag = [&](const std::string& from, const std::string& to) {
    BoardDriver::DragCommand command;
    EXPECT_EQ(BoardDriver::Parse({from, to}, command), "");
    // Perform steps the frames itself through this callback, so the state can be read as soon as
    // it returns.
    EXPECT_EQ(BoardDriver::Perform(command, [this](int frames) { Step(frames); }), "");
  };
  // Completes row 0: 1 placed block + 10 cleared; the tile holding two blocks keeps "A".
  drag("panel:0", "tile:0,9");
  state = BoardDriver::StateJson();
  EXPECT_EQ(state["Score"], 11);
  EXPECT_EQ(state["BlocksOnBoard"][0], "A");
  EXPECT_EQ(state["BlocksOnBoard"][5], "");
  drag("panel:1", "tile:5,5");
  drag("panel:2", "tile:9,0");
  state = BoardDriver::StateJson();
  // 11 from before, 2 for the two-cell piece and 1 for the single. Neither move completes a row,
  // so nothing is added for clearing.
  EXPECT_EQ(state["Score"], 14);
  // The fourth authored piece comes first in the refill, the generator fills the rest.
  EXPECT_EQ(state["PiecesOnPanel"][0]["PieceShapeId"], 2);
  EXPECT_TRUE(state["PiecesOnPanel"][1].is_object());
  EXPECT_TRUE(state["PiecesOnPanel"][2].is_object());
}

}  // namespace
