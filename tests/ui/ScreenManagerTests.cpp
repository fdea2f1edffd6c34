/*
 * Drives the screen service through whole switches and checks what it shows, what it remembers on
 * its back stack and which notifications it raises. The fixture makes five screens under one
 * canvas and writes both notifications into one list, so their order can be compared as text.
 * Tests that need a history Show a few screens first, clear the list, then do the one step they
 * are about. Transition tests step fixed frame times and look at the halfway state. The last
 * fixture calls Show before any frame has run.
 */
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Input.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIScreen.h"
#include "ui/UiScriptCommands.h"
#include "runtime/StateDump.h"

#include <string>
#include <vector>

namespace {
// A scene with the game's five screens under a canvas and a recorder of both notifications.
class ScreenManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    _manager = Root().CreateChild("Screens")->AddComponent<ScreenManager>();
    for (const char* id : {"menu", "game", "DailyChallengeCalendar", "DailyChallenge", "consent"}) {
      Node* node = canvas->CreateChild(id);
      node->AddComponent<RectTransform>()->Stretch();
      auto* screen = node->AddComponent<UIScreen>();
      screen->id = id;
      _manager->screens.push_back(screen);
    }
    // The listeners are added before the first Step, so anything raised while the service starts
    // is recorded too; the start test relies on that when it expects an empty list.
    _manager->OnSwitchingScreens.Add(
        [this](const std::string& from, const std::string& to) { _events.push_back("switch " + from + ">" + to); });
    _manager->OnShowingScreen.Add([this](const std::string& id) { _events.push_back("show " + id); });
    Step();
  }

  // Answers null for an id that is not listed, and callers use the result unchecked, so pass only
  // ids of screens that still exist.
  UIScreen* ScreenOf(const std::string& id) {
    for (UIScreen* screen : _manager->screens) {
      if (screen->id == id) return screen;
    }
    return nullptr;
  }

  ScreenManager* _manager = nullptr;
  std::vector<std::string> _events;
};

TEST_F(ScreenManagerTest, StartHidesEveryScreenAndShowsNone) {
  EXPECT_EQ(_manager->CurrentScreenId(), "");
  for (UIScreen* screen : _manager->screens) {
    // SetUp adds no CanvasGroup, so finding one here shows that the code under test supplies it.
    ASSERT_NE(screen->GetComponent<CanvasGroup>(), nullptr) << screen->id;
    EXPECT_FALSE(screen->IsVisible()) << screen->id;
  }
  EXPECT_TRUE(_events.empty());
}

// With no screen to leave there is no switch to report and nothing to push, so menu comes up with
// an empty stack.
TEST_F(ScreenManagerTest, FirstShowRaisesOnlyShowing) {
  _manager->Show("menu");
  EXPECT_EQ(_events, (std::vector<std::string>{"show menu"}));
  EXPECT_TRUE(_manager->backStack.empty());
  EXPECT_TRUE(_manager->MainScreen());
}

TEST_F(ScreenManagerTest, ShowingTheCurrentScreenDoesNothing) {
  _manager->Show("menu");
  _manager->Show("game");
  _events.clear();
  int transitions = 0;
  ScreenOf("game")->showTransition.onTransition.Add([&] { ++transitions; });
  ScreenOf("game")->hideTransition.onTransition.Add([&] { ++transitions; });
  _manager->Show("game");
  EXPECT_TRUE(_events.empty());
  EXPECT_EQ(transitions, 0);
  EXPECT_EQ(_manager->backStack, (std::vector<std::string>{"menu"}));
}

TEST_F(ScreenManagerTest, SwitchingNotifiesBeforeShowingInOrder) {
  _manager->Show("menu");
  _manager->Show("game");
  EXPECT_EQ(_events, (std::vector<std::string>{"show menu", "switch menu>game", "show game"}));
}

TEST_F(ScreenManagerTest, BackStackHoldsEachIdOnceAndHomeEmptiesIt) {
  for (const char* id : {"menu", "game", "menu", "game"}) _manager->Show(id);
  // Stack after each Show: empty, [menu], [menu, game], and the same again. The fourth call leaves
  // menu, which is already listed and keeps its old place instead of moving to the end.
  EXPECT_EQ(_manager->backStack, (std::vector<std::string>{"menu", "game"}));
  _manager->Home();
  EXPECT_EQ(_manager->CurrentScreenId(), "menu");
  EXPECT_TRUE(_manager->backStack.empty());
}

TEST_F(ScreenManagerTest, HomeOnTheHomeScreenChangesNothing) {
  _manager->Show("menu");
  _manager->Show("game");
  _manager->Show("menu");
  _events.clear();
  // Called while menu is already current, Home leaves the two entries alone; called from another
  // screen it empties the stack.
  _manager->Home();
  EXPECT_TRUE(_events.empty());
  EXPECT_EQ(_manager->backStack, (std::vector<std::string>{"menu", "game"}));
}

TEST_F(ScreenManagerTest, BackShowsTheNamedScreenAndDropsTheNewestEntry) {
  for (const char* id : {"menu", "DailyChallengeCalendar", "DailyChallenge"}) _manager->Show(id);
  ASSERT_EQ(_manager->backStack, (std::vector<std::string>{"menu", "DailyChallengeCalendar"}));
  _manager->Back("DailyChallengeCalendar");
  EXPECT_EQ(_manager->CurrentScreenId(), "DailyChallengeCalendar");
  // Whatever the newest entry is, it goes; going back never pushes.
  EXPECT_EQ(_manager->backStack, (std::vector<std::string>{"menu"}));
}

TEST_F(ScreenManagerTest, BackOnAnEmptyStackWarnsAndChangesNothing) {
  // menu is the only screen shown, so the stack is empty while the id passed to Back is a known
  // one: the warning is about the stack, not the name.
  _manager->Show("menu");
  _events.clear();
  LogCapture log;
  _manager->Back("game");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ScreenController] There is no screen on the back stack to go back to."));
  EXPECT_EQ(_manager->CurrentScreenId(), "menu");
  EXPECT_TRUE(_events.empty());
}

TEST_F(ScreenManagerTest, BackWithAnEmptyIdDoesNothing) {
  _manager->Show("menu");
  _manager->Show("game");
  _events.clear();
  _manager->Back("");
  EXPECT_EQ(_manager->CurrentScreenId(), "game");
  EXPECT_EQ(_manager->backStack, (std::vector<std::string>{"menu"}));
  EXPECT_TRUE(_events.empty());
}

TEST_F(ScreenManagerTest, UnknownIdLogsBothErrorsAndKeepsState) {
  _manager->Show("menu");
  _manager->Show("game");
  _events.clear();
  LogCapture log;
  // One failed Show logs two errors under different prefixes. The lookup has to fail before the
  // current id changes, game is pushed or an event goes out, or the state checks below would
  // break.
  _manager->Show("shop");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[ScreenTransitionController] No Screen exists with the id shop"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[ScreenController] Could not find screen with the given screenId: shop"));
  EXPECT_EQ(_manager->CurrentScreenId(), "game");
  EXPECT_EQ(_manager->backStack, (std::vector<std::string>{"menu"}));
  EXPECT_TRUE(_events.empty());
  // Back to an unknown id keeps the stack as well.
  _manager->Back("shop");
  EXPECT_EQ(_manager->backStack, (std::vector<std::string>{"menu"}));
}

TEST_F(ScreenManagerTest, FadeTransitionsRunOverTheirDuration) {
  UIScreen* menu = ScreenOf("menu");
  UIScreen* game = ScreenOf("game");
  for (UIScreen* screen : {menu, game}) {
    screen->showTransition.animationDuration = 0.5f;
    screen->hideTransition.animationDuration = 0.5f;
    screen->showTransition.animationStyle = AnimationStyle::Linear;
    screen->hideTransition.animationStyle = AnimationStyle::Linear;
  }
  _manager->Show("menu", false, true);
  EXPECT_FLOAT_EQ(menu->Group()->Alpha(), 1.0f);
  _manager->Show("game");
  // The start values apply at once.
  EXPECT_FLOAT_EQ(game->Group()->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(menu->Group()->Alpha(), 1.0f);
  EXPECT_FALSE(menu->Group()->Interactable());
  // 15 frames are 0.25 s, half of the 0.5 s fade, and Linear makes that alpha 0.5. One frame moves
  // alpha by about 0.033, so the tolerance covers a shift of one frame. The 20 frames further down
  // bring the total to 0.58 s, past the end.
  Step(15, 1.0 / 60.0);
  EXPECT_NEAR(game->Group()->Alpha(), 0.5f, 0.05f);
  EXPECT_NEAR(menu->Group()->Alpha(), 0.5f, 0.05f);
  Step(20, 1.0 / 60.0);
  EXPECT_FLOAT_EQ(game->Group()->Alpha(), 1.0f);
  EXPECT_TRUE(game->IsVisible());
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_FALSE(menu->Group()->BlocksRaycasts());
}

TEST_F(ScreenManagerTest, SwipeDirectionsFollowForwardAndBack) {
  const float w = Canvas::Size().x;
  UIScreen* menu = ScreenOf("menu");
  UIScreen* game = ScreenOf("game");
  for (UIScreen* screen : {menu, game}) {
    for (TransitionInfo* info : {&screen->showTransition, &screen->hideTransition}) {
      info->animationType = TransitionAnimationType::Swipe;
      info->animationDuration = 1.0f;
      info->animationStyle = AnimationStyle::Linear;
    }
  }
  _manager->Show("menu", false, true);
  _manager->Show("game");  // forward: new from +w, old to -w
  EXPECT_FLOAT_EQ(game->GetNode().LocalPosition().x, w);
  Step(30, 1.0 / 60.0);
  EXPECT_NEAR(game->GetNode().LocalPosition().x, w / 2, w * 0.03f);
  EXPECT_NEAR(menu->GetNode().LocalPosition().x, -w / 2, w * 0.03f);
  Step(40, 1.0 / 60.0);
  EXPECT_FLOAT_EQ(game->GetNode().LocalPosition().x, 0);
  EXPECT_FALSE(menu->IsVisible());
  _manager->Back("menu");  // back: new from -w, old to +w
  // Halfway places are the same in both directions, game at w / 2 and menu at -w / 2, so it is the
  // start position that tells back from forward.
  EXPECT_FLOAT_EQ(menu->GetNode().LocalPosition().x, -w);
  Step(30, 1.0 / 60.0);
  EXPECT_NEAR(game->GetNode().LocalPosition().x, w / 2, w * 0.03f);
  EXPECT_NEAR(menu->GetNode().LocalPosition().x, -w / 2, w * 0.03f);
}

TEST_F(ScreenManagerTest, ImmediateAndUnanimatedTransitionsFinishAtOnce) {
  UIScreen* menu = ScreenOf("menu");
  UIScreen* game = ScreenOf("game");
  game->showTransition.animate = false;
  int shown = 0;
  game->showTransition.onTransition.Add([&] { ++shown; });
  _manager->Show("menu", false, true);
  _manager->Show("game", false, true);
  EXPECT_TRUE(game->IsVisible());
  EXPECT_FALSE(menu->IsVisible());
  // No Step runs in this test: the visibility and the notification both come from inside Show, and
  // onTransition is still raised once when nothing is animated.
  EXPECT_EQ(shown, 1);
}

TEST(PropertyAnimationStyles, ShapeProgressAsDefined) {
  struct Case {
    AnimationStyle style;
    float t;
    float expected;
  };
  // The EaseIn figure fits t cubed (0.5 gives 0.125) and the EaseOut figure 1 - (1 - t) cubed
  // (0.875). The last two cases lie outside 0 to 1 and need clamping: the bare formulas would give
  // 8 for 2 and -7 for -1.
  const Case cases[] = {
      {AnimationStyle::Linear, 0.25f, 0.25f},  {AnimationStyle::EaseIn, 0.5f, 0.125f},
      {AnimationStyle::EaseOut, 0.5f, 0.875f}, {AnimationStyle::EaseIn, 2.0f, 1.0f},
      {AnimationStyle::EaseOut, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(PropertyAnimation::Evaluate(c.style, nullptr, c.t), c.expected) << static_cast<int>(c.style);
  }
  AnimationCurve square = [](float t) { return t * t; };
  EXPECT_FLOAT_EQ(PropertyAnimation::Evaluate(AnimationStyle::Custom, square, 0.5f), 0.25f);
}

TEST_F(ScreenManagerTest, ZeroDurationAppliesTheEndValueInsideStart) {
  float value = -1;
  bool finished = false;
  PropertyAnimation::Start(3, 7, 0, AnimationStyle::EaseIn, nullptr, [&](float v) { value = v; }, nullptr,
                           [&] { finished = true; });
  // The initial -1 lies outside 3 to 7, so a setter that was not called would show. No frame is
  // stepped: the end value and the finish callback both arrive before Start returns.
  EXPECT_FLOAT_EQ(value, 7);
  EXPECT_TRUE(finished);
}

TEST_F(ScreenManagerTest, BackKeyQuitsOnlyOnTheMenu) {
  _manager->Show("menu");
  _manager->Show("game");
  // The press on game is tried before the one on menu, while no quit has been requested, so a flag
  // set at the first check could only come from this press.
  Input::InjectBackKey();
  Step();
  EXPECT_FALSE(_app->IsQuitRequested());
  _manager->Back("menu");
  LogCapture log;
  Input::InjectBackKey();
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Quit Game"));
  EXPECT_TRUE(_app->IsQuitRequested());
}

TEST_F(ScreenManagerTest, DestroyedScreenIsNoLongerCurrentOrListed) {
  _manager->Show("menu");
  _manager->Show("game");
  Node::Destroy(&ScreenOf("game")->GetNode());
  Step();
  // The current id falls back to empty rather than naming a dead screen, and the list drops from
  // five to four. The stack still holds menu, so Back works with no screen to leave.
  EXPECT_EQ(_manager->CurrentScreenId(), "");
  EXPECT_EQ(_manager->screens.size(), 4u);
  _manager->Back("menu");
  EXPECT_EQ(_manager->CurrentScreenId(), "menu");
}

TEST_F(ScreenManagerTest, StateDumpListsTheCurrentScreenAndTheBackStack) {
  // The dump's sections are shared beyond the fixture, so they are cleared before this test and
  // again after it.
  StateDump::Clear();
  UiScriptCommands::RegisterStateSections();
  for (const char* id : {"menu", "DailyChallengeCalendar", "DailyChallenge"}) _manager->Show(id);
  nlohmann::json state = StateDump::Collect();
  EXPECT_EQ(state["screen"]["current"], "DailyChallenge");
  EXPECT_EQ(state["screen"]["backStack"], (nlohmann::json{"menu", "DailyChallengeCalendar"}));
  EXPECT_EQ(state["popups"], nlohmann::json::array());
  StateDump::Clear();
}

// A start-up component whose Start runs before the screen service's still sees its screen shown.
class EarlyShowTest : public RuntimeTest {};

TEST_F(EarlyShowTest, ShowBeforeTheServiceStartsIsNotUndone) {
  TweenManager::Install(*_app);
  Node* canvas = Root().CreateChild("Canvas");
  canvas->AddComponent<Canvas>();
  auto* manager = Root().CreateChild("Screens")->AddComponent<ScreenManager>();
  std::vector<UIScreen*> made;
  for (const char* id : {"menu", "game"}) {
    Node* node = canvas->CreateChild(id);
    node->AddComponent<RectTransform>()->Stretch();
    auto* screen = node->AddComponent<UIScreen>();
    screen->id = id;
    manager->screens.push_back(screen);
    made.push_back(screen);
  }
  int ruleRuns = 0;
  manager->FirstScreenRule = [&](ScreenManager&) { ++ruleRuns; };
  // No frame has run yet, so neither the screens nor the service have started. Their start during
  // the next two frames must not hide game again, nor run FirstScreenRule, as a screen is already
  // up.
  manager->Show("game", false, true);
  Step(2);
  EXPECT_EQ(manager->CurrentScreenId(), "game");
  EXPECT_TRUE(made[1]->IsVisible());
  EXPECT_FALSE(made[0]->IsVisible());
  EXPECT_EQ(ruleRuns, 0);
}
}  // namespace
