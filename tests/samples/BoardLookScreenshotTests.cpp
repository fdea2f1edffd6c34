// The board as a player sees it, rendered headless on a phone, a tall phone and a tablet: the
// frame's corners are small and rounded with the same padding on every side, and the landing
// ghost of a held piece shows the piece's own colour at about half strength.
#include "engine/BoardTestFixture.h"

#include "engine/BlockPictures.h"
#include "engine/BoardLayout.h"
#include "engine/PlayEngine.h"
#include "runtime/Camera.h"
#include "runtime/Input.h"
#include "runtime/PictureGenerator.h"
#include "runtime/PictureLibrary.h"
#include "runtime/Screen.h"
#include "runtime/TweenManager.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlScreenshot.h"
#include "samples/BoardPlayground.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

int Distance(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Rgba8 Blend(Rgba8 over, Rgba8 under, float alpha) {
  auto mix = [alpha](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * alpha + b * (1 - alpha) + 0.5f); };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

std::string Describe(Rgba8 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class BoardLookTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    TweenManager::Install(*_app);
  }
  void TearDown() override {
    Input::Reset();
    EngineSceneTest::TearDown();
    Screen::Reset();
  }

  Picture Shoot(const std::string& name) {
    Picture shot;
    EXPECT_EQ(SdlScreenshot::Render(shot), "");
    // Set TESSERA_SCREENSHOT_DIR to keep a copy for looking at.
    if (const char* keep = std::getenv("TESSERA_SCREENSHOT_DIR")) {
      EXPECT_EQ(SdlPictures::SavePng(shot, (std::filesystem::path(keep) / name).string()), "");
    }
    return shot;
  }
  static Rgba8 At(const Picture& shot, Vector3 world) {
    Vector2 p = Camera::Main()->WorldToScreenPoint(world);
    return shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  static Vector2 ScreenOf(Vector3 world) { return Camera::Main()->WorldToScreenPoint(world); }
};

TEST_F(BoardLookTest, FrameCornersAndGhostColourOnPhoneTallPhoneAndTablet) {
  struct Size {
    int Width, Height;
  };
  for (Size size : {Size{720, 1280}, Size{1080, 2400}, Size{1536, 2048}}) {
    const std::string name = std::to_string(size.Width) + "x" + std::to_string(size.Height);
    SCOPED_TRACE(name);
    Screen::SetSize(size.Width, size.Height);
    Node* scene = Root().CreateChild("Scene");
    ASSERT_EQ(BoardPlayground::Build(*scene), "");
    Step(3);
    const Vector3 centre = scene->FindChild("BoardFrame")->Position();
    const Picture shot = Shoot("board_" + name + ".png");
    ASSERT_EQ(shot.Width(), size.Width);

    // The frame: outside its rounded corners the background shows, just inside them the well,
    // the same well colour in the padding on all four sides, and the corner tiles stay inside.
    const Rgba8 background = Rgba8::From(PictureGenerator::Background());
    const float half = BoardLayout::FrameSize / 2;
    const Rgba8 well = At(shot, centre + Vector3{0, half - BoardLayout::FramePadding / 2, 0});
    EXPECT_GT(Distance(well, background), 4) << Describe(well);
    for (Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}}) {
      SCOPED_TRACE(testing::Message() << "corner " << corner.x << "," << corner.y);
      auto point = [&](float fromEdge) {
        return centre + Vector3{corner.x * (half - fromEdge), corner.y * (half - fromEdge), 0};
      };
      EXPECT_LE(Distance(At(shot, point(0.0f)), background), 6) << Describe(At(shot, point(0.0f)));
      EXPECT_LE(Distance(At(shot, point(0.14f)), well), 6) << Describe(At(shot, point(0.14f)));
      EXPECT_GT(Distance(At(shot, point(BoardLayout::FramePadding + 0.2f)), well), 6);  // the corner tile
      const Vector3 side{corner.x * (half - BoardLayout::FramePadding / 2), 0, 0};
      const Vector3 top{0, corner.y * (half - BoardLayout::FramePadding / 2), 0};
      EXPECT_LE(Distance(At(shot, centre + side), well), 6);
      EXPECT_LE(Distance(At(shot, centre + top), well), 6);
    }

    // Lift the first panel piece over the middle of the board and hold it there, its block a
    // little off the grid so the ghost shows beside it.
    PlayEngine* engine = PlayEngine::Instance();
    PieceInstance* piece = engine->PanelPiece(0);
    ASSERT_NE(piece, nullptr);
    BlockInstance* block = piece->BlockInstanceList().front();
    Vector2 finger = ScreenOf(piece->GetNode().Position());
    Input::InjectPointer(PointerPhase::Down, finger);
    Step(1);
    const Vector3 target = centre + Vector3{0.5f - 0.3f, 0.5f - 0.3f, 0};  // tile (5, 5) less 0.3
    for (int i = 0; i < 3; ++i) {
      finger = finger + (ScreenOf(target) - ScreenOf(block->GetNode().Position()));
      Input::InjectPointer(PointerPhase::Move, finger);
      Step(8);
    }
    BoardInstance* board = engine->Board();
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(board->ShadowTilesOnBoard().empty()) << "no landing preview under the held piece";
    const Vector3 tile = block->GetNode().Position() + Vector3{0.3f, 0.3f, 0};
    BoardTile* ghostTile = nullptr;
    for (BoardTile* shadow : board->ShadowTilesOnBoard()) {
      if (shadow->PrePlaceBlock == block) ghostTile = shadow;
    }
    ASSERT_NE(ghostTile, nullptr);
    EXPECT_LT((ghostTile->WorldPosition() - tile).Length(), 0.05f);

    // Beside the held block, on the part of the tile it does not cover: the block's own colour
    // at half strength over the empty tile that was there before.
    const Picture held = Shoot("board_ghost_" + name + ".png");
    const Vector3 probe = tile + Vector3{0.25f, 0.25f, 0};
    const Picture* picture = PictureLibrary::Get(block->NormalPicture());
    ASSERT_NE(picture, nullptr);
    const Rgba8 own = picture->At(picture->Width() * 3 / 4, picture->Height() / 4);
    const Rgba8 expected = Blend(own, At(shot, probe), BoardTile::GhostAlpha);
    const Rgba8 actual = At(held, probe);
    EXPECT_LE(Distance(actual, expected), 14) << Describe(actual) << " expected " << Describe(expected);
    EXPECT_GT(Distance(actual, At(shot, probe)), 30) << "the ghost hardly shows";

    Input::InjectPointer(PointerPhase::Up, finger);
    Step(1);
    Node::Destroy(scene);
    Step();
  }
}

}  // namespace
