/*
 * Exercises a themed button in a live scene: repeat-tap blocking, click sound, dimming and
 * scripted presses. The fixture builds a canvas with one button, whose listener counts accepted
 * clicks in _clicks. Tests inject pointer events or call the script command, step the runtime,
 * then compare that counter, button state, colours or recorded sound plays. Since an accepted tap
 * blocks the next for a while, tests that need a second click must step past the block time first.
 */
#include "runtime/Audio.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"
#include "ui/sounds/SoundManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"
#include "ui/UiScriptCommands.h"

namespace {
class UIButtonTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    Audio::Reset();
    _sound = Root().CreateChild("Sound")->AddComponent<SoundManager>();
    _sound->soundClipInfors = SoundManager::DefaultTable();
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    Node* node = UITheme::MakeButton(canvas, "Play", "Play", ButtonStyle::Primary, {0.5f, 0.5f}, {300, 100}, {0, 0});
    _button = node->GetComponent<UIButton>();
    _button->blockTime = 0.5f;
    _button->AddListener([this] { ++_clicks; });
    Step();
  }

  // Down and Up are both queued before a single Step, so a whole tap costs one step; gaps between
  // taps are therefore one longer than the explicit Step count.
  void Tap() {
    Vector2 centre = _button->GetComponent<Button>()->ScreenCenter();
    Input::InjectPointer(PointerPhase::Down, centre);
    Input::InjectPointer(PointerPhase::Up, centre);
    Step();
  }

  SoundManager* _sound = nullptr;
  UIButton* _button = nullptr;
  int _clicks = 0;
};

TEST_F(UIButtonTest, TwoTapsWithinTheBlockTimeReactOnce) {
  Tap();
  EXPECT_EQ(_clicks, 1);
  EXPECT_TRUE(_button->clicked);
  Step(10);
  Tap();
  EXPECT_EQ(_clicks, 1);
  Step(30);  // past the block time
  EXPECT_FALSE(_button->clicked);
  Tap();
  EXPECT_EQ(_clicks, 2);
}

TEST_F(UIButtonTest, ClickPlaysTheButtonSoundWhenEnabled) {
  Tap();
  EXPECT_EQ(Audio::CountPlays("Button"), 1u);
  // Outlasts the block, so the second tap does count as a click and the unchanged play count can
  // only come from soundEnable.
  Step(40);
  _button->soundEnable = false;
  Tap();
  EXPECT_EQ(_clicks, 2);
  EXPECT_EQ(Audio::CountPlays("Button"), 1u);
}

TEST_F(UIButtonTest, RemoveAllListenersKeepsTheBlockTime) {
  // Drops the listener added in SetUp, which is why _clicks stays 0 while the new listener sees
  // just the first of two close taps.
  _button->RemoveAllListeners();
  int after = 0;
  _button->AddListener([&] { ++after; });
  Tap();
  Step(5);
  Tap();
  EXPECT_EQ(_clicks, 0);
  EXPECT_EQ(after, 1);
}

TEST_F(UIButtonTest, NotInteractableDimsToSixtyPercentAndRefusesTaps) {
  Image* face = _button->_imagesOnButton[1];
  Text* label = _button->_textsOnButton[0];
  const Color before = face->GetColor();
  _button->SetInteractable(false);
  const Color dimmed = face->GetColor();
  EXPECT_NEAR(std::max({dimmed.r, dimmed.g, dimmed.b}), 0.6f, 1e-4f);
  // Hue kept: the channel ratios stay.
  EXPECT_NEAR(dimmed.g / dimmed.r, before.g / before.r, 1e-3f);
  EXPECT_NEAR(label->GetColor().r, 0.6f, 1e-4f);
  Tap();
  EXPECT_EQ(_clicks, 0);
  _button->SetInteractable(true);
  EXPECT_NEAR(std::max({face->GetColor().r, face->GetColor().g, face->GetColor().b}), 1.0f, 1e-4f);
  Tap();
  EXPECT_EQ(_clicks, 1);
}

TEST(UIButtonColour, BrightnessKeepsHueAndSaturation) {
  struct Case {
    Color In;
    float Value;
    Color Out;
  };
  // Scaling brings the largest channel to Value: 0.5 doubles to 1.0, so 0.25 becomes 0.5. Black
  // has no hue to keep and turns grey. The 0.3 alpha shows that output alpha is 1 regardless of
  // input.
  const Case cases[] = {
      {{0.5f, 0.25f, 0.0f, 0.3f}, 1.0f, {1.0f, 0.5f, 0.0f, 1}},
      {{1.0f, 1.0f, 1.0f, 1}, 0.6f, {0.6f, 0.6f, 0.6f, 1}},
      {{0, 0, 0, 1}, 0.6f, {0.6f, 0.6f, 0.6f, 1}},
  };
  for (const Case& c : cases) {
    Color out = UIButton::WithBrightness(c.In, c.Value);
    EXPECT_NEAR(out.r, c.Out.r, 1e-5f);
    EXPECT_NEAR(out.g, c.Out.g, 1e-5f);
    EXPECT_NEAR(out.b, c.Out.b, 1e-5f);
    EXPECT_FLOAT_EQ(out.a, 1.0f);
  }
}

TEST_F(UIButtonTest, ScriptPressUsesThePointerUnlessCovered) {
  UiScriptCommands::PressKind kind;
  EXPECT_EQ(UiScriptCommands::Press("Play", &kind), "");
  EXPECT_EQ(kind, UiScriptCommands::PressKind::Pointer);
  Step();
  EXPECT_EQ(_clicks, 1);
  Step(40);
  // A cover over the button: the press goes straight to it.
  Node* cover = Root().CreateChild("Cover");
  cover->AddComponent<Canvas>()->SetSortOrder(10);
  UITheme::StretchNode(cover, "Sheet")->AddComponent<Image>();
  Step();
  EXPECT_EQ(UiScriptCommands::Press("Canvas/Play", &kind), "");
  EXPECT_EQ(kind, UiScriptCommands::PressKind::Direct);
  // No Step precedes this check: a direct press reaches the listener inside the call, whereas the
  // pointer press above was stepped before its click was checked.
  EXPECT_EQ(_clicks, 2);
  EXPECT_NE(UiScriptCommands::Press("Nowhere"), "");
}
}  // namespace
