// Pictures of celebrations in mid-flight over the board, to look at (set TESSERA_SCREENSHOT_DIR to
// keep them) and to check that each one really draws where it should.
#include "content/LocalizationManager.h"
#include "runtime/Image.h"
#include "runtime/PictureLibrary.h"
#include "runtime/Screen.h"
#include "runtime/TweenManager.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlScreenshot.h"
#include "samples/BoardPlayground.h"
#include "samples/TweenAnimationSamples.h"
#include "app/ScreenshotPictures.h"
#include "support/TestSupport.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/TweenAnimationManager.h"

#include <cstdlib>
#include <filesystem>

namespace {
class TweenAnimationScreenshotTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::SetSize(720, 1280);
    TweenManager::Install(*_app);
    LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings");
    LocalizationManager::SelectLocale("en");
    ASSERT_EQ(BoardPlayground::Build(Root()), "");
    _manager = TweenAnimationManager::Create(&Root());
    Step(3);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    Screen::Reset();
  }

  Picture Shoot(const std::string& name) { return ShootScreen(_dir, name); }

  static float Changed(const Picture& before, const Picture& after, int x0, int y0, int x1, int y1) {
    return ChangedShare(before, after, x0, y0, x1, y1);
  }
  // Pixels in the box warm and bright like gold text and coins.
  static int Golden(const Picture& shot, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        Rgba8 p = shot.At(x, y);
        count += p.r > 200 && p.g > 140 && p.b < 120;
      }
    }
    return count;
  }

  TempDir _dir;
  TweenAnimationManager* _manager = nullptr;
};
}  // namespace

TEST_F(TweenAnimationScreenshotTest, StreakComboAndFlyingCoinsDrawMidFlight) {
  Picture before = Shoot("animation_none.png");
  ASSERT_EQ(before.Width(), 720);

  _manager->PlayInSequence("Streak", {7, 70, Vector3{1, 2.2f, 0}, std::string("")}, _manager->ClassicGameAnimationContainerTop());
  Step(27);  // 0.45 s: the streak text has settled, the count is swelling, the reward grows
  Picture streak = Shoot("animation_streak.png");
  EXPECT_GT(Changed(before, streak, 160, 380, 620, 700), 0.05f);
  EXPECT_GT(Golden(streak, 160, 380, 620, 700), 800);
  _manager->Destroy("Streak", _manager->ClassicGameAnimationContainerTop());
  Step(2);

  _manager->PlayInSequence("Combo", {}, _manager->ClassicGameAnimationContainer());
  Step(60);  // 1 s: ribbon and every flower are in, the aperture turns
  Picture combo = Shoot("animation_combo.png");
  EXPECT_GT(Changed(before, combo, 100, 280, 620, 700), 0.15f);
  EXPECT_GT(Golden(combo, 100, 280, 620, 560), 1500);
  _manager->Destroy("Combo", _manager->ClassicGameAnimationContainer());
  Step(2);

  Node* canvas = _manager->canvasForAnimation;
  Node* coinIcon = AnimationArt::Group(canvas, "CoinIcon", {56, 56}, {290, 590});
  coinIcon->AddComponent<Image>("icon_coin");
  Node* start = AnimationArt::Group(canvas, "Start", {10, 10}, {0, -120});
  Picture withIcon = Shoot("animation_coins_before.png");
  _manager->PlayInSequence("FlyingCurrency", {TweenAnimationSamples::SampleGold(), start, coinIcon, 9, 30});
  Step(62);  // 1.03 s: the first coins are on their curve, the last still rising
  Picture coins = Shoot("animation_flying_currency.png");
  EXPECT_GT(Golden(coins, 0, 0, 720, 1280), Golden(withIcon, 0, 0, 720, 1280) + 3000);
  EXPECT_TRUE(_manager->IsAnimationPlaying("FlyingCurrency"));
}

#include "runtime/Camera.h"
#include "ui/screens/CameraSize.h"

TEST_F(TweenAnimationScreenshotTest, TheCameraFitShowsTheWholeBoardAndPanelsOnEveryShape) {
  Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  auto* fit = camera->GetNode().AddComponent<CameraSize>();
  const int shapes[][2] = {{1536, 2048}, {1080, 2400}, {1200, 1200}, {1080, 2520}};
  for (const auto& shape : shapes) {
    Screen::SetSize(shape[0], shape[1]);
    fit->Initialize();
    Step();
    Picture shot = Shoot("camera_fit_" + std::to_string(shape[0]) + "x" + std::to_string(shape[1]) + ".png");
    // The board frame's corners and the panel's bottom lie inside the picture.
    Rect view = camera->ViewRect();
    EXPECT_LT(view.x, -5.3f - 0.2f) << shape[0] << "x" << shape[1];
    EXPECT_GT(view.x + view.width, 5.3f + 0.2f) << shape[0] << "x" << shape[1];
    EXPECT_LT(view.y, -6.9f) << shape[0] << "x" << shape[1];
    EXPECT_GT(view.y + view.height, 7.5f) << shape[0] << "x" << shape[1];
    EXPECT_EQ(shot.Width(), shape[0]);
  }
}

TEST_F(TweenAnimationScreenshotTest, EveryCatalogueAnimationDrawsSomethingPartWay) {
  Picture before = Shoot("animation_none.png");
  for (const std::string& id : TweenAnimationSamples::Ids()) {
    ASSERT_NE(_manager->Play(id, TweenAnimationSamples::Sample(id)), nullptr) << id;
    Step(36);  // 0.6 s
    Picture shot = Shoot("catalogue_" + id + ".png");
    EXPECT_GT(Changed(before, shot, 0, 0, 720, 1280), 0.002f) << id << " draws nothing";
    _manager->Destroy(id);
    Step(2);
  }
}

#include "engine/BoardInstance.h"
#include "engine/PlayEngineUtil.h"

TEST_F(TweenAnimationScreenshotTest, TheDestroySweepRunsAlongARowAndDownAColumn) {
  BoardInstance* board = Root().GetComponentInChildren<BoardInstance>();
  ASSERT_NE(board, nullptr);
  Picture before = Shoot("sweep_none.png");
  std::vector<BlockAnimation> cleared;
  for (int y = 0; y < 10; ++y) cleared.emplace_back("red", 3, y, board->GetTilePosition(3, y));
  for (int x = 0; x < 10; ++x) {
    if (x != 3) cleared.emplace_back("red", x, 6, board->GetTilePosition(x, 6));
  }
  PlayEngineUtil::DestroyBlockList(&cleared);
  Step(9);  // 0.15 s: the row's left half and the column's top half glow
  Picture shot = Shoot("sweep_row_and_column.png");
  // Screen boxes of a tile: its world position through the camera.
  Camera* camera = Camera::Main();
  auto changedAt = [&](int x, int y) {
    Vector2 p = camera->WorldToScreenPoint(board->GetTilePosition(x, y));
    return Changed(before, shot, static_cast<int>(p.x) - 20, static_cast<int>(p.y) - 20, static_cast<int>(p.x) + 20,
                   static_cast<int>(p.y) + 20);
  };
  EXPECT_GT(changedAt(3, 0), 0.2f);   // the row's left end started at once
  EXPECT_LT(changedAt(3, 9), 0.05f);  // its right end waits until 0.27 s
  EXPECT_GT(changedAt(9, 6), 0.2f);   // the column's top started at 0.03 s
  EXPECT_LT(changedAt(0, 6), 0.05f);  // its bottom waits until 0.3 s
}

#include "ui/animations/QuietMotion.h"
#include "ui/sounds/GameSetting.h"

// With reduced motion each celebration mid-hold is its still pose over the board (the words and
// their panel, no sunburst or sparkles), and it has faded out once its short time is over.
TEST_F(TweenAnimationScreenshotTest, ReducedMotionCelebrationsHoldStillThenFade) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  Picture before = Shoot("quiet_none.png");
  struct Case {
    const char* Id;
    AnimationInData InData;
    int GoldenAtLeast;
  };
  const Case cases[] = {
      {"Streak", {7, 70, Vector3{1, 2.2f, 0}, std::string("")}, 800},
      {"Combo", {}, 1000},
      {"BestEver", {}, 0},
      {"ScoreAchievement", {std::string("ScoreRecord.TIP_BEST_WEEK")}, 500},
      {"RecordTargetShowing", TweenAnimationSamples::Sample("RecordTargetShowing"), 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    ASSERT_NE(_manager->Play(c.Id, c.InData), nullptr);
    Step(30);  // 0.5 s: faded in, holding
    Picture shot = Shoot(std::string("quiet_") + c.Id + ".png");
    EXPECT_GT(Changed(before, shot, 0, 0, 720, 1280), 0.01f);
    EXPECT_GE(Golden(shot, 0, 0, 720, 1280), c.GoldenAtLeast);
    Step(static_cast<int>(QuietMotion::MaxSeconds * 60));
    EXPECT_FALSE(_manager->IsAnimationPlaying(c.Id));
    EXPECT_LT(Changed(before, Shoot(std::string("quiet_") + c.Id + "_after.png"), 0, 0, 720, 1280), 0.002f);
  }
  GameSetting::Reset();
}
