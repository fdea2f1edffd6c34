/*
 * Drives popups through their manager and checks what opening, closing and reading their data do.
 * Show finds the popup by id, adds it to the active list and keeps the caller's callback; Hide
 * takes one entry off and calls back at once, while the node stays active until its animation is
 * over. The tests therefore read callbacks straight after a call but step the clock before looking
 * at scale, alpha or the node's state. The timed popup closes itself in the same way after its
 * delay.
 */
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"
#include "ui/popups/CommonTextPopup.h"
#include "ui/popups/ConfirmationPopup.h"
#include "ui/popups/GoodJobPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/TextBoxPopup.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"
#include "ui/UiScriptCommands.h"
#include "support/MotionTrace.h"
#include "ui/animations/QuietMotion.h"
#include "ui/sounds/GameSetting.h"

#include <optional>
#include <string>
#include <vector>

namespace {
// What a PopupClosed callback received.
struct Closing {
  bool Cancelled = false;
  std::vector<std::string> Out;
  // Kept apart from Out because an empty Out alone could not tell a null pointer from an empty
  // list.
  bool HadOutData = false;
};

class PopupTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    Node* layer = UITheme::CreatePopupLayer(&Root());
    _confirmation = ConfirmationPopup::Create(layer);
    _textBox = TextBoxPopup::Create(layer);
    _timed = CommonTextPopup::Create(layer, "Daily.LEVEL_FAILED");
    _timed->soundName = "";
    _manager = Root().CreateChild("Popups")->AddComponent<PopupManager>();
    _manager->popupInfos = {{PopupName::CONFIRMATION, _confirmation},
                            {PopupName::COMMON_TEXT_BOX, _textBox},
                            {PopupName::NO_PLACE_FOR_MORE_PIECES, _timed}};
    // The manager initialises its popups as it starts, so popupInfos has to be filled before this
    // step.
    Step();
  }

  // Entries are copied as text during the callback, so nothing keeps the out pointer after it
  // returns. The callback writes to this fixture and must not outlive it.
  PopupClosed Record() {
    return [this](bool cancelled, const PopupData* out) {
      Closing closing;
      closing.Cancelled = cancelled;
      closing.HadOutData = out != nullptr;
      for (size_t i = 0; out != nullptr && i < out->size(); ++i) closing.Out.push_back(PopupDataRead::Text(out, i));
      _closed.push_back(closing);
    };
  }

  // The extra frame carries the clock past the asked time: 0.5 s becomes 31 frames, about 0.517 s,
  // so an animation of exactly that length has ended.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60) + 1, 1.0 / 60.0); }

  PopupManager* _manager = nullptr;
  ConfirmationPopup* _confirmation = nullptr;
  TextBoxPopup* _textBox = nullptr;
  CommonTextPopup* _timed = nullptr;
  std::vector<Closing> _closed;
};

TEST_F(PopupTest, StartInitialisesEveryConfiguredPopup) {
  for (const PopupInfo& info : _manager->popupInfos) EXPECT_TRUE(info.popup->isInitialized);
  EXPECT_TRUE(_manager->activePopups.empty());
}

TEST_F(PopupTest, UnknownIdLogsAndOpensNothing) {
  LogCapture log;
  // This id is not in popupInfos. The callback must stay silent even a second later, so a caller
  // can't count on an answer from a popup that never opened.
  _manager->Show(PopupName::DAILY_TROPHY_UPGRADE, nullptr, Record());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[PopupController] Popup with id DAILY_TROPHY_UPGRADE does not exist"));
  EXPECT_TRUE(_manager->activePopups.empty());
  StepSeconds(1);
  EXPECT_TRUE(_closed.empty());
}

TEST_F(PopupTest, ConfirmationShowsItsTextsAndAnswersByButton) {
  PopupData data{std::string("Start over?"), std::string("Progress is lost.")};
  _manager->Show(PopupName::CONFIRMATION, &data, Record());
  EXPECT_EQ(_confirmation->_titleText->String(), "Start over?");
  EXPECT_EQ(_confirmation->_contentText->String(), "Progress is lost.");
  ASSERT_EQ(_manager->activePopups.size(), 1u);
  StepSeconds(0.5f);
  ASSERT_TRUE(_confirmation->_cancelButton->GetComponent<Button>()->Click());
  // No frame is stepped between the click and this check: the answer arrives during the click, not
  // after the closing animation.
  ASSERT_EQ(_closed.size(), 1u);
  EXPECT_TRUE(_closed[0].Cancelled);
  EXPECT_FALSE(_closed[0].HadOutData);
  EXPECT_TRUE(_manager->activePopups.empty());

  // Gives the closing animation time to end before the same popup opens again.
  StepSeconds(0.5f);
  _manager->Show(PopupName::CONFIRMATION, &data, Record());
  StepSeconds(0.5f);
  ASSERT_TRUE(_confirmation->_confirmButton->GetComponent<Button>()->Click());
  ASSERT_EQ(_closed.size(), 2u);
  EXPECT_FALSE(_closed[1].Cancelled);
}

TEST_F(PopupTest, HidingAHiddenPopupCallsNoCallback) {
  _manager->Show(PopupName::COMMON_TEXT_BOX, nullptr, Record());
  _textBox->Hide(false);
  _textBox->Hide(false);
  // Differs from the calls before in being cancelled and in keeping the backdrop; neither may
  // bring the callback back once it has been used.
  _textBox->Hide(true, nullptr, true);
  EXPECT_EQ(_closed.size(), 1u);
}

TEST_F(PopupTest, HideWithActionDeliversTheActionNotCancelled) {
  _manager->Show(PopupName::COMMON_TEXT_BOX, nullptr, Record());
  // The action's text becomes the first and only entry of the out data.
  _textBox->HideWithAction("x");
  ASSERT_EQ(_closed.size(), 1u);
  EXPECT_FALSE(_closed[0].Cancelled);
  EXPECT_EQ(_closed[0].Out, (std::vector<std::string>{"x"}));
}

// The popup has one callback but the list takes an entry per Show. After two openings and one Hide
// the first callback has never run, the second has run once, and one entry remains.
TEST_F(PopupTest, ShowingTwiceListsTwiceAndReplacesTheCallback) {
  int first = 0;
  int second = 0;
  _manager->Show(PopupName::COMMON_TEXT_BOX, nullptr, [&](bool, const PopupData*) { ++first; });
  _manager->Show(PopupName::COMMON_TEXT_BOX, nullptr, [&](bool, const PopupData*) { ++second; });
  EXPECT_EQ(_manager->activePopups.size(), 2u);
  _textBox->Hide(false);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Only the newest occurrence goes.
  EXPECT_EQ(_manager->activePopups.size(), 1u);
}

// With reduced motion a zooming popup only fades, at an even pace, in and out, and its dim comes
// and goes the same way instead of vanishing at once.
TEST_F(PopupTest, ReducedMotionPopupsFadeWithoutZoomAndTheirDimLiftsSoftly) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  _textBox->animDuration = 0.3f;
  MotionTrace trace(&Root());
  // Sampled before the opening, so the first frame of the fade has something to be measured
  // against.
  trace.Sample(0);
  _manager->Show(PopupName::COMMON_TEXT_BOX);
  Node* container = _textBox->animContainer;
  for (int frame = 0; frame < 30; ++frame) {
    // The scale is checked on every frame and not just at the end, because a zoom would also
    // finish at 1.
    Step(1, 1.0 / 60);
    trace.Sample(1.0 / 60);
    EXPECT_FLOAT_EQ(container->LocalScale().x, 1.0f);
  }
  _textBox->Hide(false);
  EXPECT_TRUE(_textBox->_background->IsActiveSelf()) << "the dim fades first";
  for (int frame = 0; frame < 30; ++frame) {
    Step(1, 1.0 / 60);
    trace.Sample(1.0 / 60);
  }
  GameSetting::Reset();
  EXPECT_FALSE(_textBox->_background->IsActiveSelf());
  EXPECT_FALSE(_textBox->GetNode().IsActiveSelf());
  EXPECT_FALSE(trace.HasMoved());
  // The five per cent on top allows for rounding between frames.
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
  // Alpha may turn round once, from rising as the popup opens to falling as it closes; a second
  // turn would be a flicker.
  EXPECT_EQ(trace.MaxReversals(), 1);
}

TEST_F(PopupTest, ZoomScalesInAndDeactivatesAfterTheHide) {
  _textBox->animDuration = 0.3f;
  _manager->Show(PopupName::COMMON_TEXT_BOX);
  Node* container = _textBox->animContainer;
  EXPECT_TRUE(_textBox->GetNode().IsActiveSelf());
  EXPECT_TRUE(_textBox->_background->IsActiveSelf());
  // Read before any frame has run: Show itself sets the scale to 0, so the popup can't flash at
  // full size.
  EXPECT_FLOAT_EQ(container->LocalScale().x, 0.0f);
  StepSeconds(0.35f);
  EXPECT_FLOAT_EQ(container->LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(container->GetComponent<CanvasGroup>()->Alpha(), 1.0f);
  _textBox->Hide(false);
  // With ordinary motion the backdrop goes at once, ahead of the popup it belongs to.
  EXPECT_FALSE(_textBox->_background->IsActiveSelf());
  EXPECT_TRUE(_textBox->GetNode().IsActiveSelf());  // still shrinking
  StepSeconds(0.35f);
  EXPECT_FALSE(_textBox->GetNode().IsActiveSelf());
}

TEST_F(PopupTest, FadeAndPreservedBackground) {
  _textBox->animType = PopupAnimType::Fade;
  _textBox->animDuration = 0.2f;
  _manager->Show(PopupName::COMMON_TEXT_BOX);
  auto* group = _textBox->animContainer->GetComponent<CanvasGroup>();
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  StepSeconds(0.25f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  // The third argument keeps the backdrop up while the popup fades out.
  _textBox->Hide(false, nullptr, true);
  EXPECT_TRUE(_textBox->_background->IsActiveSelf());
  StepSeconds(0.25f);
  EXPECT_FALSE(_textBox->GetNode().IsActiveSelf());
}

TEST_F(PopupTest, CloseActivePopupHonoursTheBackFlag) {
  EXPECT_FALSE(_manager->CloseActivePopup());
  _manager->Show(PopupName::COMMON_TEXT_BOX, nullptr, Record());
  EXPECT_TRUE(_manager->CloseActivePopup());
  ASSERT_EQ(_closed.size(), 1u);
  EXPECT_TRUE(_closed[0].Cancelled);
  _manager->Show(PopupName::NO_PLACE_FOR_MORE_PIECES, nullptr, Record());
  // True means that a popup was open, not that it closed. A caller that takes the result as
  // "closed" would be wrong for this one; false comes back when nothing is open.
  EXPECT_TRUE(_manager->CloseActivePopup());  // open, but it refuses the back key
  EXPECT_EQ(_closed.size(), 1u);
  EXPECT_TRUE(_timed->isShowing);
}

TEST_F(PopupTest, TimedTextHidesAfterItsDelay) {
  struct Case {
    std::optional<float> Delay;
    float Expected;
  };
  _timed->showTime = 1.0f;
  // The first case passes its delay as data, the second passes null and falls back to showTime.
  // Each is checked about 0.1 s before and after it is due, so for 0.4 s near 0.3 s and 0.5 s.
  for (const Case& c : {Case{0.4f, 0.4f}, Case{std::nullopt, 1.0f}}) {
    _closed.clear();
    PopupData data;
    if (c.Delay) data.push_back(*c.Delay);
    _manager->Show(PopupName::NO_PLACE_FOR_MORE_PIECES, c.Delay ? &data : nullptr, Record());
    StepSeconds(c.Expected - 0.1f);
    EXPECT_TRUE(_closed.empty()) << c.Expected;
    StepSeconds(0.2f);
    ASSERT_EQ(_closed.size(), 1u) << c.Expected;
    EXPECT_FALSE(_closed[0].Cancelled);
    // Lets the closing animation end before the next case opens the same popup.
    StepSeconds(0.5f);
  }
}

// Each opening needs a timer of its own. The first starts at 0 and is closed at about 0.3 s; the
// second starts at about 0.4 s and is due at about 1.4 s. At about 1.2 s the first timer's moment
// has passed and the popup must still be open.
TEST_F(PopupTest, ReopenedTimedTextKeepsItsOwnDelay) {
  PopupData longDelay{1.0f};
  _manager->Show(PopupName::NO_PLACE_FOR_MORE_PIECES, &longDelay, Record());
  StepSeconds(0.3f);
  _timed->Hide(false);  // closed early by someone else, and opened again while it shrinks
  StepSeconds(0.1f);
  _manager->Show(PopupName::NO_PLACE_FOR_MORE_PIECES, &longDelay, Record());
  // The first opening's timer would fire 1.0 s after it, about 0.6 s from now.
  StepSeconds(0.8f);
  EXPECT_TRUE(_timed->isShowing);
  // The one closing so far is the early Hide; the second opening's timer adds the other.
  EXPECT_EQ(_closed.size(), 1u);
  StepSeconds(0.3f);
  EXPECT_FALSE(_timed->isShowing);
  EXPECT_EQ(_closed.size(), 2u);
}

TEST_F(PopupTest, TimedTextWithAnUnknownSoundLogsAndStillOpens) {
  _timed->soundName = "no_such_sound";
  LogCapture log;
  // A missing sound is logged but must not stop the opening.
  _manager->Show(PopupName::NO_PLACE_FOR_MORE_PIECES);
  EXPECT_TRUE(log.Contains("播放动画时没有找到soundName:no_such_sound"));
  EXPECT_TRUE(_timed->isShowing);
}

TEST_F(PopupTest, BackdropTakesTouchesMeantForTheScreenBelow) {
  Node* canvas = Root().CreateChild("ScreenCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(0);
  Node* under = UITheme::MakeButton(canvas, "Under", "Under", ButtonStyle::Primary, {0.5f, 0.1f}, {300, 100}, {0, 0});
  Step();
  Vector2 centre = under->GetComponent<Button>()->ScreenCenter();
  // Shows first that the button does take the touch, so the later hit on the backdrop can only be
  // due to the popup.
  EXPECT_EQ(Canvas::Raycast(centre)->GetNode().GetComponentInParent<Button>(), under->GetComponent<Button>());
  _manager->Show(PopupName::COMMON_TEXT_BOX);
  Step();
  Graphic* hit = Canvas::Raycast(centre);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(&hit->GetNode(), _textBox->_background);
}

TEST_F(PopupTest, StateDumpListsOpenPopupsInOrder) {
  PopupData data{std::string("t"), std::string("c")};
  _manager->Show(PopupName::CONFIRMATION, &data);
  _manager->Show(PopupName::COMMON_TEXT_BOX, &data);
  // nlohmann reads a list of pairs that begin with strings as an object and the outer list as an
  // array. The order is that of opening, so 14 comes before 5.
  nlohmann::json expected = {{{"id", 14}, {"name", "CONFIRMATION"}}, {{"id", 5}, {"name", "COMMON_TEXT_BOX"}}};
  EXPECT_EQ(UiScriptCommands::DescribePopups(), expected);
  _confirmation->Hide(true);
  EXPECT_EQ(UiScriptCommands::DescribePopups().size(), 1u);
  EXPECT_EQ(UiScriptCommands::DescribePopups()[0]["name"], "COMMON_TEXT_BOX");
}

TEST_F(PopupTest, DestroyedPopupLeavesNoDanglingEntry) {
  _manager->Show(PopupName::COMMON_TEXT_BOX);
  // From here on _textBox points to a destroyed popup, so only the manager may be asked about it.
  Node::Destroy(&_textBox->GetNode());
  Step();
  EXPECT_TRUE(_manager->activePopups.empty());
  EXPECT_EQ(_manager->GetPopupById(PopupName::COMMON_TEXT_BOX), nullptr);
  EXPECT_EQ(UiScriptCommands::DescribePopups(), nlohmann::json::array());
  LogCapture log;
  _manager->Show(PopupName::COMMON_TEXT_BOX);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Popup with id COMMON_TEXT_BOX does not exist"));
}

TEST(PopupNames, EveryIdHasItsName) {
  EXPECT_EQ(PopupNameToString(PopupName::GAME_OVER), "GAME_OVER");
  EXPECT_EQ(PopupNameToString(PopupName::CONFIRMATION), "CONFIRMATION");
  EXPECT_EQ(PopupNameToString(PopupName::DAILY_TROPHY_UPGRADE), "DAILY_TROPHY_UPGRADE");
  EXPECT_EQ(PopupNameToString(PopupName::LEADERBOARD), "LEADERBOARD");
  EXPECT_EQ(static_cast<int>(PopupName::PLAY_CODE), 24);
  EXPECT_EQ(PopupNameToString(PopupName::STATISTICS), "STATISTICS");
  // Ties the last name to the count: a name added after STATISTICS, or a count left behind, fails
  // here.
  EXPECT_EQ(static_cast<int>(PopupName::STATISTICS), PopupNameCount - 1);
  // A number without a name comes back as its digits.
  EXPECT_EQ(PopupNameToString(static_cast<PopupName>(42)), "42");
}

// Text turns the int 3 into "3", but numbers are not converted by Get: asking for an int where
// 2.5f is stored gives the fallback -1. Index 9 is past the four entries and reads as empty text,
// like a null list.
TEST(PopupDataReading, WrongTypesAndMissingEntriesGiveTheFallback) {
  PopupData data{std::string("a"), 2.5f, 3, true};
  EXPECT_EQ(PopupDataRead::Text(&data, 0), "a");
  EXPECT_EQ(PopupDataRead::Text(&data, 2), "3");
  EXPECT_EQ(PopupDataRead::Text(&data, 9), "");
  EXPECT_EQ(PopupDataRead::Text(nullptr, 0), "");
  EXPECT_FLOAT_EQ(PopupDataRead::Seconds(&data, 1, 9), 2.5f);
  EXPECT_FLOAT_EQ(PopupDataRead::Seconds(&data, 0, 9), 9.0f);
  EXPECT_EQ(PopupDataRead::Get<int>(&data, 1, -1), -1);
}
}  // namespace
