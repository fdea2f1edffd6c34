/*
 * Plays the sample scene as a user would and checks what it shows. The fixture has already loaded
 * the scene and run two frames when a test begins, so the tests look up nodes by name, inject
 * pointer events or step more frames, and then read the components again. Input and tweens take
 * effect only as frames are stepped.
 */
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"
#include "samples/SampleSceneFixture.h"

#include <algorithm>

using SampleSceneTest = SampleSceneFixture<2>;

TEST_F(SampleSceneTest, TheButtonCountsRealTapsAndShowsThePress) {
  Node* buttonNode = Root().Find(SampleScene::ButtonName);
  ASSERT_NE(buttonNode, nullptr);
  Button* button = buttonNode->GetComponent<Button>();
  Text* counter = Root().Find(SampleScene::CounterName)->GetComponent<Text>();
  // Taken once while the button is at rest and used for both taps.
  Vector2 where = button->ScreenCenter();
  for (int tap = 1; tap <= 2; ++tap) {
    Input::InjectPointer(PointerPhase::Down, where);
    Step();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_LT(buttonNode->LocalScale().x, 1.0f);  // squashed while held
    Input::InjectPointer(PointerPhase::Up, where);
    // Thirty frames let the spring back finish, so the second tap starts from full size.
    Step(30);
    EXPECT_EQ(counter->String(), "Taps: " + std::to_string(tap));
    EXPECT_NEAR(buttonNode->LocalScale().x, 1.0f, 1e-3f);  // sprung back
  }
}

TEST_F(SampleSceneTest, ItBuildsWithoutWarningsAndShowsEveryLook) {
  // The fixture's own load happened before this capture existed, so the scene is loaded again to
  // have its building logged.
  LogCapture capture;
  SceneManager::LoadSceneNow(SampleScene::SceneName);
  Step(2);
  for (const LogLine& line : capture.Lines()) EXPECT_NE(line.Level, LogLevel::Warning) << line.Message;
  std::vector<std::string> looks;
  for (Sprite* sprite : Root().GetComponentsInChildren<Sprite>()) {
    if (sprite->Name().rfind("Look_", 0) == 0) looks.push_back(sprite->Look());
  }
  // Comparing whole vectors fixes the order and the number of the looks, not just their presence.
  EXPECT_EQ(looks, (std::vector<std::string>{"normal", "highlight", "disabled", "fail", "shadow"}));
  // Every language line is on the canvas.
  auto paths = Canvas::ActiveNodePaths();
  for (const char* code : {"EN", "DE", "ES", "FR", "IT", "PT", "RU", "VI"}) {
    bool found = std::any_of(paths.begin(), paths.end(),
                             [&](const std::string& p) { return p.ends_with(std::string("/Line_") + code); });
    EXPECT_TRUE(found) << code;
  }
}

TEST_F(SampleSceneTest, TheEaseGalleryMovesWithTheTweens) {
  Node* ball = Root().Find("Canvas/EaseGallery/OutBounce/Ball");
  ASSERT_NE(ball, nullptr);
  Vector3 start = ball->LocalPosition();
  Step(30);
  Vector3 later = ball->LocalPosition();
  EXPECT_GT(later.x, start.x + 10);
  EXPECT_GT(later.y, start.y);
}
