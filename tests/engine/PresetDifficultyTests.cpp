// The shipped presets must really differ in difficulty. A simple greedy player (each piece goes
// where it clears the most lines, then where it leaves the fewest enclosed free tiles) plays
// seeded games with three pieces per turn drawn by each preset's weights; harder presets must end
// games sooner on average.
#include "content/ContentDefinitionLoader.h"
#include "engine/Bitboard.h"
#include "engine/ShapeMask.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {
using namespace board_bits;

constexpr BoardBits LeftColumn = ColumnMask(0);
constexpr BoardBits RightColumn = ColumnMask(9);

BoardBits ClearFullLines(BoardBits bits, int& lines) {
  BoardBits clear = 0;
  lines = 0;
  for (int i = 0; i < Side; ++i) {
    if ((bits & RowMask(i)) == RowMask(i)) clear |= RowMask(i), ++lines;
    if ((bits & ColumnMask(i)) == ColumnMask(i)) clear |= ColumnMask(i), ++lines;
  }
  return bits & ~clear;
}

// Free tiles whose four neighbours are all blocked or off the board: they only take single blocks.
int EnclosedFreeTiles(BoardBits bits) {
  BoardBits occupied = bits;
  BoardBits left = ((occupied << 1) & ~LeftColumn) | LeftColumn;    // neighbour at y - 1 blocked
  BoardBits right = ((occupied >> 1) & ~RightColumn) | RightColumn; // neighbour at y + 1 blocked
  BoardBits below = (occupied << Side) | RowMask(0);
  BoardBits above = (occupied >> Side) | RowMask(9);
  return PopCount(~occupied & left & right & below & above & AllCells);
}

struct Preset {
  std::vector<ShapeMask> Shapes;
  std::vector<double> Weights;
};

int PlayOneGame(const Preset& preset, std::mt19937& random, int moveCap) {
  std::discrete_distribution<size_t> draw(preset.Weights.begin(), preset.Weights.end());
  BoardBits bits = 0;
  int moves = 0;
  while (moves < moveCap) {
    for (int slot = 0; slot < 3; ++slot) {
      const ShapeMask& shape = preset.Shapes[draw(random)];
      BoardBits anchors = Bitboard(bits).LegalAnchors(shape);
      if (anchors == 0) return moves;
      int bestScore = -1000000;
      BoardBits bestBoard = 0;
      for (int anchor = 0; anchor < CellCount; ++anchor) {
        if (((anchors >> anchor) & 1) == 0) continue;
        int lines = 0;
        BoardBits after = ClearFullLines(bits | (shape.Cells() << anchor), lines);
        int score = 100 * lines - 10 * EnclosedFreeTiles(after) - PopCount(after);
        if (score > bestScore) bestScore = score, bestBoard = after;
      }
      bits = bestBoard;
      ++moves;
    }
  }
  return moves;
}
}  // namespace

TEST(PresetDifficultyTest, HarderPresetsEndGreedyGamesSooner) {
  auto pieces = ContentDefinitionLoader::LoadPiecesFile(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" /
                                                        "pieces.json");
  ASSERT_TRUE(pieces.IsOk()) << pieces.Error;
  const char* order[] = {"Flat", "Default", "Medium", "Hard"};
  std::map<std::string, Preset> presets;
  for (const auto& piece : pieces.Value) {
    for (const char* name : order) {
      float weight = 0;
      if (!piece->IsEligibleForPreset(name, &weight)) continue;
      presets[name].Shapes.push_back(ShapeMask::FromPieceSO(*piece));
      presets[name].Weights.push_back(weight);
    }
  }
  constexpr int Games = 64;
  constexpr int MoveCap = 600;
  double previous = 1e9;
  for (const char* name : order) {
    std::mt19937 random(97);
    double total = 0;
    for (int game = 0; game < Games; ++game) total += PlayOneGame(presets[name], random, MoveCap);
    double mean = total / Games;
    std::printf("preset %-8s mean placements before the game ends: %.1f\n", name, mean);
    EXPECT_LT(mean, previous * 0.9) << name << " is not clearly harder than the preset before it";
    previous = mean;
  }
}
