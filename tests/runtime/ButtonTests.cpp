/*
 * Checks how pointer input reaches buttons and what they report. Tests inject pointer events in
 * screen coordinates, Step() runs the frame that delivers them, and each button's listeners append
 * press, release and click to a log whose order is compared. The fixture puts one button in the
 * middle of a canvas, and tests then cover it, group it, tint it, switch it off or copy it.
 */
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {
class ButtonTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    _canvas = Root().CreateChild("Canvas");
    _canvas->AddComponent<Canvas>();
    _button = MakeButton("Play", {0, 0}, _log);
    Step();
  }
  Button* MakeButton(const std::string& name, Vector2 position, std::vector<std::string>& log) {
    Node* node = _canvas->CreateChild(name);
    node->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {200, 100}, position);
    node->AddComponent<Image>()->SetColor({0.5f, 1, 1, 1});
    Button* button = node->AddComponent<Button>();
    // The listeners hold the log by reference, so it has to outlive every tap that can reach the
    // button. The name is copied because the parameter is gone by then.
    button->AddOnPress([&log, name] { log.push_back(name + " press"); });
    button->AddOnRelease([&log, name] { log.push_back(name + " release"); });
    button->AddOnClick([&log, name] { log.push_back(name + " click"); });
    return button;
  }
  // The Step in between puts down and up in different frames.
  void Tap(Vector2 down, Vector2 up) {
    Input::InjectPointer(PointerPhase::Down, down);
    Step();
    Input::InjectPointer(PointerPhase::Up, up);
    Step();
  }
  Node* _canvas = nullptr;
  Button* _button = nullptr;
  std::vector<std::string> _log;
};
// The middle of the screen, where the fixture's button sits. At 200 by 100 it covers x from 260 to
// 460 and y from 590 to 690.
const Vector2 centre{360, 640};
}  // namespace

TEST_F(ButtonTest, ATapOnTheButtonPressesReleasesAndClicks) {
  Input::InjectPointer(PointerPhase::Down, {300, 620});
  Step();
  EXPECT_TRUE(_button->IsPressed());
  EXPECT_EQ(_log, (std::vector<std::string>{"Play press"}));
  // Both points lie inside the button, so a pointer that moves 120 across between down and up
  // still clicks.
  Input::InjectPointer(PointerPhase::Up, {420, 660});
  Step();
  EXPECT_FALSE(_button->IsPressed());
  EXPECT_EQ(_log, (std::vector<std::string>{"Play press", "Play release", "Play click"}));
}

TEST_F(ButtonTest, DownAndUpInOneFrameStillClick) {
  // Both events are queued before the one Step, so they have to be handled one by one; looking
  // only at the pointer's final state would miss the press.
  Input::InjectPointer(PointerPhase::Down, centre);
  Input::InjectPointer(PointerPhase::Up, centre);
  Step();
  EXPECT_EQ(_log, (std::vector<std::string>{"Play press", "Play release", "Play click"}));
}

TEST_F(ButtonTest, ReleasingElsewhereOrPressingElsewhereDoesNotClick) {
  Tap(centre, {10, 10});
  EXPECT_EQ(_log, (std::vector<std::string>{"Play press", "Play release"}));
  _log.clear();
  // A press that began elsewhere gives the button nothing at all, not even a release.
  Tap({10, 10}, centre);
  EXPECT_TRUE(_log.empty());
}

TEST_F(ButtonTest, APopupOverTheButtonTakesTheTouch) {
  std::vector<std::string> popupLog;
  // Added after the button under the same parent, so it lies on top and is hit first, half
  // transparent or not.
  Node* blocker = _canvas->CreateChild("Popup");
  blocker->AddComponent<RectTransform>()->Stretch();
  blocker->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
  Button* close = MakeButton("Close", {0, 0}, popupLog);
  close->GetNode().SetParent(blocker);
  Step();
  Tap(centre, centre);
  EXPECT_TRUE(_log.empty());
  EXPECT_EQ(popupLog, (std::vector<std::string>{"Close press", "Close release", "Close click"}));
  // A tap on the dim background reaches neither.
  popupLog.clear();
  Tap({50, 50}, {50, 50});
  EXPECT_TRUE(_log.empty());
  EXPECT_TRUE(popupLog.empty());
}

TEST_F(ButtonTest, GroupsSwitchInteractionOffOrLetTouchesThrough) {
  Node* screen = _canvas->CreateChild("Screen");
  screen->AddComponent<RectTransform>()->Stretch();
  _button->GetNode().SetParent(screen);
  CanvasGroup* group = screen->AddComponent<CanvasGroup>();

  group->SetInteractable(false);
  Tap(centre, centre);
  EXPECT_TRUE(_log.empty());
  // A click made from code obeys the group too, and the return value says that it was refused.
  EXPECT_FALSE(_button->Click());

  group->SetInteractable(true);
  Node* overlay = _canvas->CreateChild("Overlay");
  overlay->AddComponent<RectTransform>()->Stretch();
  overlay->AddComponent<Image>();
  // The overlay covers the whole canvas and would take the tap as the popup does, were its group
  // not told to let touches through.
  overlay->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  Tap(centre, centre);
  EXPECT_EQ(_log.back(), "Play click");
}

TEST_F(ButtonTest, ThePressedAndDisabledLooksTintAndRestoreTheColour) {
  Image* image = _button->GetComponent<Image>();
  Input::InjectPointer(PointerPhase::Down, centre);
  Step();
  Color pressed = image->GetColor();
  // The pressed look multiplies the colour by 0.78, so red goes from 0.5 to 0.39 and green from 1
  // to 0.78.
  EXPECT_NEAR(pressed.r, 0.5f * 0.78f, 1e-4f);
  EXPECT_NEAR(pressed.g, 0.78f, 1e-4f);
  Input::InjectPointer(PointerPhase::Up, centre);
  Step();
  EXPECT_EQ(image->GetColor(), Color(0.5f, 1, 1, 1));

  _button->SetInteractable(false);
  // The disabled look brings alpha from 1 down to 0.6 at once, without a frame in between.
  EXPECT_NEAR(image->GetColor().a, 0.6f, 1e-4f);
  Tap(centre, centre);
  EXPECT_EQ(_log.size(), 3u);  // only the first tap
  _button->SetInteractable(true);
  EXPECT_EQ(image->GetColor(), Color(0.5f, 1, 1, 1));
}

TEST_F(ButtonTest, SwitchingOffWhilePressedReleasesWithoutAClick) {
  Input::InjectPointer(PointerPhase::Down, centre);
  Step();
  // Switching off ends the press straight away with a release. The pointer's later up then finds
  // no press to finish, so the log stays at two entries.
  _button->GetNode().SetActive(false);
  EXPECT_FALSE(_button->IsPressed());
  EXPECT_EQ(_log, (std::vector<std::string>{"Play press", "Play release"}));
  _button->GetNode().SetActive(true);
  Input::InjectPointer(PointerPhase::Up, centre);
  Step();
  EXPECT_EQ(_log.size(), 2u);
}

TEST_F(ButtonTest, ClickAndScreenCentreServeTheScriptDriver) {
  EXPECT_TRUE(_button->Click());
  EXPECT_EQ(_log, (std::vector<std::string>{"Play press", "Play release", "Play click"}));
  _button->GetNode().GetComponent<RectTransform>()->SetAnchoredPosition({100, -200});
  // Layout y points up and screen y down: the offset (100, -200) moves the centre from (360, 640)
  // to (460, 840).
  Vector2 where = _button->ScreenCenter();
  EXPECT_FLOAT_EQ(where.x, 460);
  EXPECT_FLOAT_EQ(where.y, 840);
  _log.clear();
  Tap(where, where);
  EXPECT_EQ(_log.back(), "Play click");
}

TEST_F(ButtonTest, AnInstantiatedButtonWorksOnItsOwnGraphic) {
  // The target is set explicitly so that the copy has a reference to redirect. If it still pointed
  // at the original's image, pressing the copy would tint the wrong button.
  _button->SetTargetGraphic(_button->GetComponent<Image>());
  Node* copy = Node::Instantiate(_button->GetNode(), _canvas);
  // Moved up by 300, the copy is centred on screen y 340 and no longer overlaps the original.
  copy->GetComponent<RectTransform>()->SetAnchoredPosition({0, 300});
  Step();
  Button* clone = copy->GetComponent<Button>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->TargetGraphic(), copy->GetComponent<Image>());
  Vector2 where = clone->ScreenCenter();
  Input::InjectPointer(PointerPhase::Down, where);
  Step();
  EXPECT_TRUE(clone->IsPressed());
  EXPECT_FALSE(_button->IsPressed());
  EXPECT_EQ(_button->GetComponent<Image>()->GetColor(), Color(0.5f, 1, 1, 1));  // the original keeps its look
  Input::InjectPointer(PointerPhase::Up, where);
  Step();
  // The copied listeners still use the same log and the name "Play", so a click on the copy is
  // logged under that name.
  EXPECT_EQ(_log.back(), "Play click");  // the listeners came along
}
