/*
 * Opens the game-over popup through the PopupManager and steps frames to check what it shows at
 * each moment of its result animation. The fixture builds the services, the popup layer and both
 * popups, and records the cancelled flag of each close made through Open. RunTo moves to a time
 * counted from the opening, so _frames has to go back to zero before a second opening in the same
 * test is timed. The hint tests reuse this setup but send a longer payload, with the fair-deals
 * flag and the optional hint behind the four usual values.
 */
#include "ClassicUiTest.h"
#include "classic/ClassicDataManager.h"
#include "classic/GameOverPopup.h"
#include "runtime/Audio.h"
#include "runtime/Button.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Screen.h"
#include "runtime/Text.h"
#include "services/AdmobInitEvent.h"
#include "services/AdmobManager.h"
#include "services/InterstitialAdController.h"
#include "services/LocalAdNetwork.h"
#include "services/ServiceSettings.h"
#include "services/SystemManager.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/GoodJobPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/UIButton.h"
#include "ui/sounds/SoundManager.h"
#include "ui/theme/UITheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class GameOverPopupTest : public ClassicUiTest {
 protected:
  // The popup infos can be filled only once both popups exist, and the closing Step runs a first
  // frame before a test opens anything.
  void SetUp() override {
    ClassicUiTest::SetUp();
    MainThreadQueue::Install();
    Audio::ClearPlayLog();
    Node* services = Root().CreateChild("Services");
    services->CreateChild("Sounds")->AddComponent<SoundManager>()->soundClipInfors = SoundManager::DefaultTable();
    _system = services->CreateChild("System")->AddComponent<SystemManager>();
    _animations = TweenAnimationManager::Create(&Root());
    Node* layer = UITheme::CreatePopupLayer(&Root());
    _popup = GameOverPopup::Create(layer);
    // The reveal test's time table rests on these two durations: three rounds of a 0.2 s line move
    // and a 0.5 s item make 2.1 s, and the replay button follows one second later, at 3.1 s.
    _popup->scoreAnimationDuration = 0.5f;
    _popup->lineAnimationDuration = 0.2f;
    _rate = GoodJobPopup::Create(layer);  // stands in for the rate popup
    _manager = services->CreateChild("Popups")->AddComponent<PopupManager>();
    _manager->popupInfos = {{PopupName::GAME_OVER, _popup}, {PopupName::RATE, _rate}};
    Step();
  }
  // The audio pause, the current service settings, the main-thread queue and the screen are
  // reached through static calls rather than through the fixture's nodes, so each is put back by
  // hand for the next test.
  void TearDown() override {
    Audio::SetPaused(false);
    ClassicUiTest::TearDown();
    ServiceSettings::SetCurrent(ServiceSettings{});
    MainThreadQueue::Clear();
    Screen::Reset();
  }

  // The popup reads its payload by position: score, best score, the record beaten, then one more
  // integer. The entries are typed, hence the explicit int32_t on the literal. The callback adds
  // one flag to _closed for each close.
  void Open(int32_t score, int32_t best, ScoreRecordType beaten) {
    const PopupData in{score, best, beaten, int32_t{95}};
    _manager->Show(PopupName::GAME_OVER, &in, [this](bool cancelled, const PopupData*) { _closed.push_back(cancelled); });
  }
  // Runs until `seconds` after the popup opened (frames of 1/60 s).
  void RunTo(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // loses no frame: 3.05 s is frame 183 and 3.15 s is frame 189. Only the difference is stepped,
    // six frames here, so times within one opening must not go backwards.
    const int frame = static_cast<int>(seconds * 60 + 0.5f);
    Step(frame - _frames);
    _frames = frame;
  }
  static float ScaleOf(const Node* node) { return node->LocalScale().x; }
  // The lower line moves down by one item height for each result revealed, so its y tells how far
  // the reveal has come.
  float LineY() const { return _popup->_lowerLine->LocalPosition().y; }
  float ButtonScale() const { return ScaleOf(&_popup->_newGameButton->GetNode()); }
  // The local house ads, started as consent would, with an interstitial loaded.
  void StartAds() {
    // The network is made current before the manager and the controller are added, and the init
    // event comes last, when both exist. The 40 frames give the interstitial time to load. Call
    // this before Open, because RunTo doesn't count these frames and its times would be off.
    Node* node = Root().CreateChild("Ads");
    _network = node->AddComponent<LocalAdNetwork>(LocalAdSettings{});
    AdNetwork::SetCurrent(_network);
    node->AddComponent<AdmobManager>();
    node->AddComponent<InterstitialAdController>();
    AdmobInitEvent::Trigger();
    Step(40);
  }

  GameOverPopup* _popup = nullptr;
  GoodJobPopup* _rate = nullptr;
  PopupManager* _manager = nullptr;
  SystemManager* _system = nullptr;
  TweenAnimationManager* _animations = nullptr;
  LocalAdNetwork* _network = nullptr;
  // One entry per close of a popup shown through Open: true when cancelled, false otherwise.
  std::vector<bool> _closed;
  // Frames RunTo has stepped since the opening; frames stepped directly with Step are not
  // included.
  int _frames = 0;
};
}  // namespace

// Each record type has its own header, but the badge has only two forms: the common one for no
// record and the new-record one for the five others.
TEST_F(GameOverPopupTest, HeaderAndBadgeFollowTheLongestPeriodBeaten) {
  const struct {
    ScoreRecordType Beaten;
    const char* Header;
    const char* Badge;
  } cases[] = {
      {ScoreRecordType::NONE, "GameOver.HEADER_GREAT", "GameOverCommon"},
      {ScoreRecordType::BEST_TODAY, "GameOver.HEADER_BEST_TODAY", "GameOverNewRecord"},
      {ScoreRecordType::BEST_WEEK, "GameOver.HEADER_BEST_WEEK", "GameOverNewRecord"},
      {ScoreRecordType::BEST_MONTH, "GameOver.HEADER_BEST_MONTH", "GameOverNewRecord"},
      {ScoreRecordType::BEST_YEAR, "GameOver.HEADER_BEST_YEAR", "GameOverNewRecord"},
      {ScoreRecordType::BEST_EVER, "GameOver.HEADER_BEST_PERSONAL", "GameOverNewRecord"},
  };
  for (const auto& c : cases) {
    Open(480, 1200, c.Beaten);
    EXPECT_EQ(_popup->_headerText->String(), UITheme::Localized(c.Header)) << c.Header;
    EXPECT_EQ(_popup->_scoreText->String(), "480");
    EXPECT_EQ(_popup->_bestScoreText->String(), "1200");
    EXPECT_EQ(_popup->RecordType(), c.Beaten);
    // Comparing the whole list also shows that no badge from the case before is still playing.
    EXPECT_EQ(_animations->PlayingAnimationIds(), std::vector<std::string>{c.Badge}) << c.Header;
    ASSERT_EQ(_popup->_animationContainer->ChildCount(), 1u) << "the badge plays in the popup's container";
    // Half a second open and half a second after hiding let the popup's own motion run, so the
    // next case starts from a closed popup.
    Step(30);
    _popup->Hide(false);
    Step(30);
    EXPECT_TRUE(_animations->PlayingAnimationIds().empty()) << "closing ends the badge";
  }
  // Hide(false) reports a close that is not a cancel, once for each of the six cases.
  EXPECT_EQ(_closed, std::vector<bool>(6, false));
}

TEST_F(GameOverPopupTest, ResultsRevealOneByOneThenTheReplayButtonPopsInASecondLater) {
  GameInstanceData game = ClassicDataManager::CreateGameInstance();
  game.LineClearCount = 17;
  game.ComboCount = 3;
  game.PiecePlaceCount = 42;
  // The three counts are not part of the popup's payload. They come from the saved game, so the
  // save has to be made before Open.
  ClassicDataManager::SaveGameInstance(game);
  Open(480, 1200, ScoreRecordType::NONE);
  EXPECT_EQ(_popup->_lineClearText->String(), "17");
  EXPECT_EQ(_popup->_comboText->String(), "3");
  EXPECT_EQ(_popup->_piecePlaceText->String(), "42");
  const float h = 66;  // the height of the lines-cleared item
  // The line starts three item heights above its final place y0 and sinks one height before each
  // item. At 0.1 s it is halfway through its first 0.2 s move, at y0 + 2.5 * 66, which is y0 +
  // 165.
  const float y0 = LineY() - 3 * h;
  EXPECT_FLOAT_EQ(ScaleOf(&_popup->_scoreText->GetNode()), 0);
  EXPECT_FLOAT_EQ(ButtonScale(), 0);

  // line 0.2 s, combos 0.5 s, line, lines cleared, line, pieces: each row is a moment after opening.
  const struct {
    float At;
    float Line;
    float Combos, Lines, Pieces;
  } rows[] = {
      {0.1f, y0 + 2.5f * h, 0, 0, 0},  {0.2f, y0 + 2 * h, 0, 0, 0},  {0.7f, y0 + 2 * h, 1, 0, 0},
      {0.8f, y0 + 1.5f * h, 1, 0, 0},  {1.4f, y0 + h, 1, 1, 0},      {2.1f, y0, 1, 1, 1},
      {3.05f, y0, 1, 1, 1},
  };
  // The line covers 66 units in 12 frames, 5.5 a frame, so the tolerance of 0.5 notices a move
  // that is a single frame early or late. The last row, at 3.05 s, is three frames before the
  // button is due and shows that nothing changes during the one-second wait.
  for (const auto& row : rows) {
    RunTo(row.At);
    EXPECT_NEAR(LineY(), row.Line, 0.5f) << row.At;
    EXPECT_NEAR(ScaleOf(_popup->_comboItem), row.Combos, 1e-3) << row.At;
    EXPECT_NEAR(ScaleOf(_popup->_lineClearItem), row.Lines, 1e-3) << row.At;
    EXPECT_NEAR(ScaleOf(_popup->_piecePlaceItem), row.Pieces, 1e-3) << row.At;
    EXPECT_FLOAT_EQ(ButtonScale(), 0) << row.At;
  }
  EXPECT_FLOAT_EQ(ScaleOf(&_popup->_scoreText->GetNode()), 1);
  EXPECT_EQ(Audio::CountPlays("ButtonPopup"), 0u);
  // Three frames after the button's start at 3.1 s: it must already be visible at half size or
  // more, yet still be growing, and its sound must have played exactly once.
  RunTo(3.15f);
  EXPECT_GE(ButtonScale(), 0.5f) << "the button appears at half size, then grows";
  EXPECT_LT(ButtonScale(), 0.9f);
  EXPECT_EQ(Audio::CountPlays("ButtonPopup"), 1u);
  // The pop-in takes 1.625 s from 3.1 s; the extra 0.05 s is three frames of slack.
  RunTo(3.1f + 1.625f + 0.05f);
  EXPECT_FLOAT_EQ(ButtonScale(), 1);
  EXPECT_FALSE(_manager->IsShowing(PopupName::RATE)) << "no record, no rate prompt";
}

TEST_F(GameOverPopupTest, TheInterstitialShowsAsTheReplayButtonAppears) {
  StartAds();
  Open(480, 1200, ScoreRecordType::NONE);
  // The two times lie three frames either side of 3.1 s, so the ad is tied to the button's
  // appearance and not to the opening or the end of the reveal.
  RunTo(3.05f);
  EXPECT_FALSE(_network->IsShowingFullScreen());
  RunTo(3.15f);
  EXPECT_TRUE(_network->IsShowingFullScreen());
  EXPECT_EQ(_network->ShowingFormat(), AdFormat::Interstitial);
  _network->CloseShowingAd();
  Step(5);
  EXPECT_TRUE(_popup->isShowing) << "closing the ad leaves the result on screen";
}

TEST_F(GameOverPopupTest, TheRatePromptFollowsOnlyGamesThatBeatARecordWhenItIsDue) {
  const struct {
    bool Due;
    ScoreRecordType Beaten;
    bool Rate;
  } cases[] = {
      {true, ScoreRecordType::BEST_TODAY, true},
      {true, ScoreRecordType::BEST_EVER, true},
      {true, ScoreRecordType::NONE, false},
      {false, ScoreRecordType::BEST_WEEK, false},
  };
  // The prompt needs both conditions: the third case is due without a record, the fourth has a
  // record but is not due, and neither shows it.
  for (const auto& c : cases) {
    _system->SetDebugRate(c.Due);
    // Each case opens the popup again, so its clock must restart; otherwise RunTo would subtract
    // the frames of the case before.
    _frames = 0;
    Open(300, 300, c.Beaten);
    RunTo(3.05f);
    EXPECT_FALSE(_manager->IsShowing(PopupName::RATE)) << "not before the score animation ends";
    RunTo(3.15f);
    EXPECT_EQ(_manager->IsShowing(PopupName::RATE), c.Rate) << static_cast<int>(c.Beaten) << c.Due;
    // The rate popup opens over the result and has to be closed as well, or the next case would
    // find it showing at 3.05 s.
    if (_rate->isShowing) _rate->Hide(false);
    _popup->Hide(false);
    Step(30);
  }
}

TEST_F(GameOverPopupTest, ReplayClosesThePopupThenRestarts) {
  // Starting from true makes the later check meaningful: it turns false only if the callback ran
  // and found the popup already closed.
  bool showingAtRestart = true;
  int restarts = 0;
  _popup->onReplay = [&] {
    ++restarts;
    showingAtRestart = _popup->isShowing;
  };
  Open(10, 20, ScoreRecordType::NONE);
  // By 5 s the button has finished its pop-in, which ends at about 4.7 s.
  RunTo(5);
  ASSERT_TRUE(_popup->_newGameButton->GetComponent<Button>()->Click());
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(showingAtRestart);
  EXPECT_EQ(_closed, std::vector<bool>{false});

  // Closed early, the popup runs nothing of its result animation afterwards.
  _system->SetDebugRate(true);
  _frames = 0;
  // The prompt is due and a record is beaten, so only the early close can keep the prompt away.
  // The close comes at 1 s, in the middle of the reveal, and the run to 6 s goes well past 3.1 s,
  // when the prompt would have opened.
  Open(10, 20, ScoreRecordType::BEST_TODAY);
  RunTo(1);
  _popup->Hide(false);
  RunTo(6);
  EXPECT_FALSE(_manager->IsShowing(PopupName::RATE));
}

namespace {
class GameOverHintTest : public GameOverPopupTest {
 protected:
  // Sends the six-value payload, with the fair-deals flag fifth and the hint sixth. No close
  // callback is given, so _closed stays empty in these tests.
  void OpenWith(bool fairDeals, std::optional<ClassicHindsight::Hint> hint) {
    const PopupData in{int32_t{480}, int32_t{1200}, ScoreRecordType::NONE, int32_t{95}, fairDeals, hint};
    _manager->Show(PopupName::GAME_OVER, &in);
    Step(2);
  }
  std::string ShowMeLabel() const { return _popup->_showMeText->String(); }
  bool Active(const Node* node) const { return node->IsActiveInHierarchy(); }
};
}  // namespace

TEST_F(GameOverHintTest, ShowMeSwapsTheResultsForTheBoardWithTheGhostAndBack) {
  ClassicHindsight::Hint hint;
  hint.Found = true;
  // Row 0 with cells 8 and 9 taken out. The played cell 9 is left out of the board as well, which
  // is why its state below is Played and Ghost without Filled.
  hint.Board = board_bits::RowMask(0) & ~(board_bits::One << 8 | board_bits::One << 9);
  hint.Played = board_bits::One << 9;
  hint.Ghost = board_bits::One << 8 | board_bits::One << 9;
  OpenWith(false, hint);
  ASSERT_TRUE(Active(&_popup->_showMeButton->GetNode()));
  EXPECT_EQ(ShowMeLabel(), UITheme::Localized("GameOver.SHOW_ME"));
  EXPECT_FALSE(_popup->IsShowingHint());
  EXPECT_FALSE(Active(_popup->_fairDealsNote));

  _popup->_showMeButton->GetNode().GetComponent<Button>()->Click();
  Step(2);
  ASSERT_TRUE(_popup->IsShowingHint());
  // The hint takes the place of the results: the statistics and the score are hidden, and the same
  // button now leads back.
  EXPECT_FALSE(Active(_popup->_statisticsBlock));
  EXPECT_FALSE(Active(&_popup->_scoreText->GetNode()));
  EXPECT_EQ(ShowMeLabel(), UITheme::Localized("Common.BACK"));
  const HindsightBoardView& view = _popup->HindsightView();
  using V = HindsightBoardView;
  EXPECT_EQ(view.CellState(0, 0), V::Filled);
  EXPECT_EQ(view.CellState(0, 8), V::Ghost);
  EXPECT_EQ(view.CellState(0, 9), V::Played | V::Ghost) << "the ghost shows over the player's move";
  EXPECT_EQ(view.CellState(1, 0), 0);

  Step(60);  // past the button's guard against double taps
  _popup->_showMeButton->GetNode().GetComponent<Button>()->Click();
  Step(2);
  EXPECT_FALSE(_popup->IsShowingHint());
  EXPECT_TRUE(Active(_popup->_statisticsBlock));
  EXPECT_EQ(ShowMeLabel(), UITheme::Localized("GameOver.SHOW_ME"));
}

TEST_F(GameOverHintTest, NoBetterMoveIsShownAsSuchAndWithoutAHintThereIsNoButton) {
  // Found keeps its default here, unlike in the test above. A hint that holds only a board still
  // opens the view, with the caption that there was no better move.
  ClassicHindsight::Hint none;
  none.Board = board_bits::RowMask(3);
  OpenWith(true, none);
  EXPECT_TRUE(Active(_popup->_fairDealsNote)) << "a fair-deals game says so";
  _popup->OnEventShowMe();
  ASSERT_TRUE(_popup->IsShowingHint());
  const Text* caption = _popup->HindsightView().Root()->GetComponentInChildren<Text>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->String(), UITheme::Localized("GameOver.HINT_NONE"));
  EXPECT_EQ(_popup->HindsightView().CellState(3, 4), HindsightBoardView::Filled);
  _popup->Hide(false);
  Step(30);

  // Without a hint the button is hidden, and calling its handler directly must change nothing
  // either.
  OpenWith(false, std::nullopt);
  EXPECT_FALSE(Active(&_popup->_showMeButton->GetNode()));
  _popup->OnEventShowMe();
  EXPECT_FALSE(_popup->IsShowingHint());
}

namespace {
// The bottom row with and without the hint: "Watch" beside replay ("Show me" first), every
// button whole on the card and none over another, once they have popped in.
TEST_F(GameOverHintTest, TheBottomRowLaysWatchBesideReplayAndShowMeApartOnTheCard) {
  for (bool withHint : {false, true}) {
    std::optional<ClassicHindsight::Hint> hint;
    // A default hint is enough to bring up the third button; its contents don't matter for the
    // layout.
    if (withHint) hint = ClassicHindsight::Hint{};
    OpenWith(false, hint);
    // Six seconds is past the end of the pop-in, so the scales are 1 and the rectangles are the
    // final ones.
    Step(60 * 6);
    std::vector<Rect> buttons;
    std::vector<UIButton*> row = {_popup->_watchButton, _popup->_newGameButton};
    // The list must run from left to right, because each button is compared with the one before
    // it.
    if (withHint) row.insert(row.begin(), _popup->_showMeButton);
    for (UIButton* button : row) {
      ASSERT_TRUE(Active(&button->GetNode()));
      EXPECT_FLOAT_EQ(button->GetNode().LocalScale().x, 1.0f);
      buttons.push_back(button->GetNode().GetComponent<RectTransform>()->ScreenRect());
    }
    const Rect card = _popup->animContainer->GetComponent<RectTransform>()->ScreenRect();
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_GE(buttons[i].x, card.x) << withHint << " " << i;
      EXPECT_LE(buttons[i].x + buttons[i].width, card.x + card.width) << withHint << " " << i;
      if (i > 0) {
        // The comparison is strict, so buttons whose edges merely touch fail too.
        EXPECT_GT(buttons[i].x, buttons[i - 1].x + buttons[i - 1].width) << withHint << " " << i;
      }
    }
    _popup->Hide(false);
    Step(30);
  }
}
}  // namespace
