// Pictures of the classic tutorial's card and hand, the award bar and the treasure box's reward
// over the board, to look at (set TESSERA_SCREENSHOT_DIR to keep them) and to check that each
// really draws where it is placed.
#include "classic/ClassicGameStatistics.h"
#include "classic/ClassicTutorialManager.h"
#include "classic/ClassicTutorialPopup.h"
#include "classic/TreasureBox.h"
#include "classic/TutorialEngineConfig.h"
#include "content/ContentDefinitionLoader.h"
#include "content/LocalizationManager.h"
#include "content/RemoteAssetManager.h"
#include "engine/BoardLayout.h"
#include "engine/GameInstanceData.h"
#include "engine/PlayEngine.h"
#include "runtime/Canvas.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/TweenManager.h"
#include "runtime/platform/SdlPictures.h"
#include "runtime/platform/SdlScreenshot.h"
#include "app/ScreenshotPictures.h"
#include "support/TestSupport.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ProgressBar.h"
#include "ui/theme/UITheme.h"

#include <cstdlib>
#include <filesystem>

namespace {
const std::filesystem::path SourceDir(TESSERA_SOURCE_DIR);

class ClassicTutorialScreenshotTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::SetSize(720, 1280);
    TweenManager::Install(*_app);
    LocalizationManager::LoadStringTables(SourceDir / "content" / "strings");
    LocalizationManager::SelectLocale("en");
    Node* managers = Root().CreateChild("Managers");
    auto* registry = managers->AddComponent<RemoteAssetManager>();
    ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(SourceDir / "content", *registry));
    registry->RegisterLocalAssets();
    _layout = BoardLayout::Build(Root());
    TweenAnimationManager::Create(&Root());
    Node* hud = Root().CreateChild("Hud");
    hud->AddComponent<Canvas>()->SetSortOrder(10);
    hud->AddComponent<RectTransform>()->Stretch();
    Node* awardRow = UITheme::UiNode(hud, "AwardRow", {0.5f, 1}, {640, 120}, {0, -150});
    _bar = ProgressBar::Create(awardRow, {440, 30});
    _bar->GetNode().SetLocalPosition({-60, 0, 0});
    _box = TreasureBox::Create(awardRow);
    _box->GetNode().SetLocalPosition({250, 0, 0});
    Node* layer = UITheme::CreatePopupLayer(&Root());
    _popup = ClassicTutorialPopup::Create(layer);
    managers->AddComponent<PopupManager>()->popupInfos.push_back({PopupName::TUTORIAL, _popup});
    _tutorial = Root().CreateChild("Tutorial")->AddComponent<ClassicTutorialManager>();
    _tutorial->pieceContainerList = _layout.PieceContainerList;
    Step(3);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    Screen::Reset();
    LocalizationManager::Reset();
  }

  void StartTutorial() {
    _layout.Engine->SetConfig(TutorialEngineConfig(_layout, &_game));
    _layout.Engine->StartPlaying();
    _tutorial->PlayTutorial(&_game, &_statistics);
  }

  Picture Shoot(const std::string& name) { return ShootScreen(_dir, name); }
  static float Changed(const Picture& before, const Picture& after, int x0, int y0, int x1, int y1) {
    return ChangedShare(before, after, x0, y0, x1, y1);
  }

  BoardLayout _layout;
  ProgressBar* _bar = nullptr;
  TreasureBox* _box = nullptr;
  ClassicTutorialPopup* _popup = nullptr;
  ClassicTutorialManager* _tutorial = nullptr;
  GameInstanceData _game;
  ClassicGameStatistics _statistics;
  TempDir _dir;
};

TEST_F(ClassicTutorialScreenshotTest, TheCardAndTheHandShowOverTheBoard) {
  Picture before = Shoot("tutorial-before.png");
  StartTutorial();
  Step(40);
  Picture during = Shoot("tutorial-step-row.png");
  // The card sits where the header was (150 high, its centre 125 down).
  EXPECT_GT(Changed(before, during, 120, 70, 600, 180), 0.3f);
  // The step's board: the row four tiles from the bottom is filled but for its gap.
  EXPECT_GT(Changed(before, during, 40, 300, 680, 1100), 0.02f);
}

TEST_F(ClassicTutorialScreenshotTest, TheAwardBarFillsAndTheBoxShowsItsReward) {
  _bar->animationEffect = false;
  _bar->UpdateProgress(0.1f, false);
  Step(2);
  Picture low = Shoot("award-bar-low.png");
  _bar->UpdateProgress(0.8f, false);
  Step(2);
  Picture high = Shoot("award-bar-high.png");
  // The bar spans 140..580 across at 150 down; the fill grew over its middle.
  EXPECT_GT(Changed(low, high, 250, 140, 420, 160), 0.5f);
  _box->treasureList = {{TreasureType::GoldCoin, TreasureRareLevel::SuperiorSuperRare, 50, 1}};
  _box->OpenTreasureBox();
  Step(static_cast<int>(2.5f * 60));
  Picture reward = Shoot("treasure-reward.png");
  // The reward shows over the board's top, down and left of the box (at 150 down, 610 across).
  EXPECT_GT(Changed(high, reward, 300, 360, 480, 540), 0.2f);
}

}  // namespace
