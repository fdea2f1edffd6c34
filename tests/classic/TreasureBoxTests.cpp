/*
 * Opens the treasure box with chosen treasure lists and follows each reward by its events, the
 * wallet balance and the nodes on screen. An opening draws one entry by weight and announces it at
 * once, then a light ball flies, and the reward shows and flies to its target. A score reward
 * reports the start and end of that second part, while gold is paid into the wallet when it lands
 * and sends a display update instead. The fixture's subscriptions gather all this in _events and
 * _displayUpdates, which the tests compare at set times.
 */
#include "classic/TreasureBox.h"
#include "runtime/Canvas.h"
#include "runtime/EventBus.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "services/CurrencyManager.h"
#include "ui/screens/CurrencyAccountDisplayUpdateEvent.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"
#include "runtime/Image.h"
#include "support/MotionTrace.h"
#include "support/TestSupport.h"
#include "ui/animations/QuietMotion.h"
#include "ui/sounds/GameSetting.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using TT = TreasureType;
using TR = TreasureRareLevel;
using TE = TreasureEventType;

class TreasureBoxTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    auto gold = std::make_shared<CurrencySO>();
    // The wallet starts with 10 coins, so 10 in the checks below means that nothing was paid. The
    // limit lies far above any reward used here.
    gold->Type = CurrencyType::GoldCoin;
    gold->AccountInitialAmount = 10;
    gold->AccountUpperLimitAmount = 100000;
    _wallet = Root().CreateChild("Wallet")->AddComponent<CurrencyManager>(
        std::vector<std::shared_ptr<CurrencySO>>{gold});
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    _box = TreasureBox::Create(canvas);
    _scoreTarget = canvas->CreateChild("ScoreDisplay");
    // Score rewards fly to this node; the gold test adds a balance widget of its own as the target
    // for coins.
    _box->SetFlyTo(TT::ClassicModeScore, _scoreTarget);
    _treasureEvents = EventBus::Subscribe<TreasureEvent>([this](const TreasureEvent& e) { _events.push_back(e); });
    _displayEvents = EventBus::Subscribe<CurrencyAccountDisplayUpdateEvent>(
        [this](const CurrencyAccountDisplayUpdateEvent&) { ++_displayUpdates; });
  }
  int Balance() const { return _wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->Balance; }
  std::vector<TE> Types() const {
    std::vector<TE> types;
    for (const TreasureEvent& e : _events) types.push_back(e.EventType);
    return types;
  }
  // The fraction of a frame is dropped, so the tests keep their times clear of the moments they
  // check.
  void Seconds(float seconds) { Step(static_cast<int>(seconds * 60)); }

  CurrencyManager* _wallet = nullptr;
  TreasureBox* _box = nullptr;
  Node* _scoreTarget = nullptr;
  std::vector<TreasureEvent> _events;
  int _displayUpdates = 0;
  // Held as members so that the subscriptions last through the test. Declared last, they are
  // destroyed before the vector that their callback fills.
  Subscription _treasureEvents, _displayEvents;
};

TEST_F(TreasureBoxTest, DrawsFollowTheRelativeWeights) {
  struct Case {
    std::vector<Treasure> list;
    std::vector<double> expectedShare;
  };
  // The shares are weight over total: 3 and 1 give 0.75 and 0.25. Values must differ within a
  // list, because the draws are counted by value.
  const Case cases[] = {
      {{{TT::ClassicModeScore, TR::Normal, 50, 3}, {TT::GoldCoin, TR::Normal, 5, 1}}, {0.75, 0.25}},
      // A zero weight is never drawn; equal weights share evenly.
      {{{TT::GoldCoin, TR::Rare, 10, 2}, {TT::ClassicModeScore, TR::Rare, 100, 0}, {TT::GoldCoin, TR::UltraRare, 99, 2}},
       {0.5, 0, 0.5}},
      {{{TT::ClassicModeScore, TR::SuperRare, 200, 7}}, {1}},
  };
  constexpr int Draws = 20000;
  for (const Case& c : cases) {
    _box->treasureList = c.list;
    // The fixed seed makes the draws repeatable. With 20000 draws a share of 0.5 has a standard
    // deviation of about 0.0035, so the tolerance of 0.015 is more than four times that.
    Random::Seed(1234);
    std::map<int32_t, int> counts;
    for (int i = 0; i < Draws; ++i) ++counts[_box->DrawTreasure()->Value];
    for (size_t i = 0; i < c.list.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "entry " << i << " of " << c.list.size());
      EXPECT_NEAR(counts[c.list[i].Value] / static_cast<double>(Draws), c.expectedShare[i], 0.015);
    }
  }
}

TEST_F(TreasureBoxTest, TheGamesTableHasBothTypesAndSeveralRareLevels) {
  const std::vector<Treasure> table = TreasureBox::DefaultTreasureList();
  std::map<TT, int> types;
  std::map<TR, int> levels;
  for (const Treasure& t : table) {
    ++types[t.Type];
    ++levels[t.RareLevel];
    EXPECT_GT(t.Value, 0);
    EXPECT_GT(t.Probability, 0);
    // Every entry can be shown.
    EXPECT_NE(_box->GetRareLevelInfo(t.RareLevel), nullptr);
    EXPECT_NE(_box->GetTypeInfo(t.Type), nullptr);
  }
  EXPECT_EQ(types.size(), 2u);
  EXPECT_GE(levels.size(), 3u);
}

TEST_F(TreasureBoxTest, ScoreTreasureAnnouncesThenStartsThenLandsInThatOrder) {
  _box->treasureList = {{TT::ClassicModeScore, TR::Rare, 100, 1}};
  _box->OpenTreasureBox();
  EXPECT_EQ(Types(), std::vector<TE>{TE::TreasureValue});
  EXPECT_TRUE(_box->IsOpen());
  Seconds(1.7f);  // the light ball is still flying (1.8 s in all)
  EXPECT_EQ(Types(), std::vector<TE>{TE::TreasureValue});
  // Now 1.95 s after opening, past the ball's 1.8 s. The box already counts as closed while its
  // reward is still on the way.
  Seconds(0.25f);
  EXPECT_EQ(Types(), (std::vector<TE>{TE::TreasureValue, TE::TreasureUiStart}));
  EXPECT_FALSE(_box->IsOpen());
  // About 3.7 s in all, just before the landing at 1.8 + 2 = 3.8 s; the 0.4 s after it goes past
  // that point.
  Seconds(1.75f);  // shown, then flying to the score (2 s)
  EXPECT_EQ(_events.size(), 2u);
  Seconds(0.4f);
  ASSERT_EQ(Types(), (std::vector<TE>{TE::TreasureValue, TE::TreasureUiStart, TE::TreasureUiEnd}));
  for (const TreasureEvent& e : _events) {
    EXPECT_EQ(e.Type, TT::ClassicModeScore);
    EXPECT_EQ(e.TreasureValue, 100);
  }
  // A score reward is only announced by its events and leaves the wallet alone.
  EXPECT_EQ(Balance(), 10);
  // The icon and text are back at rest, hidden.
  const TreasureTypeInfo* score = _box->GetTypeInfo(TT::ClassicModeScore);
  EXPECT_FALSE(score->Icon->IsActiveSelf());
  EXPECT_EQ(score->Icon->Parent(), _box->iconsContainer);
  EXPECT_FALSE(_box->GetRareLevelInfo(TR::Rare)->ShowingText->GetNode().IsActiveSelf());
  // A further three seconds show that no event is sent twice.
  Seconds(3);
  EXPECT_EQ(_events.size(), 3u);
}

TEST_F(TreasureBoxTest, GoldTreasureIsPaidOnceAtTheEndWithoutStartOrEndEvents) {
  // The balance widget in the corner: gold flies to its icon.
  Node* widgetNode = _box->GetNode().Parent()->CreateChild("GoldWidget");
  Node* iconNode = widgetNode->CreateChild("Icon");
  iconNode->SetLocalPosition({300, 600, 0});
  widgetNode->AddComponent<CurrencyAccountDisplayWidget>(CurrencyType::GoldCoin, iconNode->AddComponent<Image>(),
                                                         nullptr);
  _box->treasureList = {{TT::GoldCoin, TR::SuperRare, 20, 1}};
  _box->OpenTreasureBox();
  Seconds(4.2f);
  // Nearly landed on the icon, nothing paid yet.
  EXPECT_EQ(Balance(), 10);
  const Vector3 coin = _box->GetTypeInfo(TT::GoldCoin)->Icon->Position();
  // The coin must be within 40 units of the icon on both axes, which shows that it flew to the
  // widget and that the payment waits for the landing.
  EXPECT_NEAR(coin.x, iconNode->Position().x, 40);
  EXPECT_NEAR(coin.y, iconNode->Position().y, 40);
  Seconds(0.3f);
  EXPECT_EQ(Balance(), 30);
  // The total increase of 20 shows a single payment, which the balance of 10 + 20 = 30 alone would
  // not prove.
  EXPECT_EQ(_wallet->GetCurrencyAccount(CurrencyType::GoldCoin)->TotalIncrease, 20);
  EXPECT_EQ(_displayUpdates, 1);
  Seconds(4);
  EXPECT_EQ(Balance(), 30);
  EXPECT_EQ(_displayUpdates, 1);
  ASSERT_EQ(Types(), std::vector<TE>{TE::TreasureValue});
  EXPECT_EQ(_events[0].Type, TT::GoldCoin);
  EXPECT_EQ(_events[0].TreasureValue, 20);
}

TEST_F(TreasureBoxTest, TwoOpeningsInARowPayBoth) {
  _box->treasureList = {{TT::GoldCoin, TR::Normal, 5, 1}};
  _box->OpenTreasureBox();
  Seconds(0.5f);
  // The second opening comes while the first light ball is still flying. Neither reward may be
  // lost: 10 + 5 + 5 = 20.
  _box->OpenTreasureBox();
  Seconds(8);
  EXPECT_EQ(Balance(), 20);
}

TEST_F(TreasureBoxTest, EmptyListOpensNothing) {
  _box->treasureList.clear();
  EXPECT_FALSE(_box->DrawTreasure().has_value());
  _box->OpenTreasureBox();
  Seconds(5);
  EXPECT_TRUE(_events.empty());
  EXPECT_FALSE(_box->IsOpen());
  EXPECT_EQ(Balance(), 10);
}

TEST_F(TreasureBoxTest, TreasureWithoutALookIsLoggedAndStillPaid) {
  // Without rare levels no look can be found for any reward. The gold entry has weight 0, so the
  // first opening is sure to draw the score.
  _box->rareLevelList.clear();
  _box->treasureList = {{TT::ClassicModeScore, TR::Normal, 50, 1}, {TT::GoldCoin, TR::Normal, 7, 0}};
  LogCapture log;
  _box->OpenTreasureBox();
  Seconds(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no configured look"));
  // All three events arrive within 2 s, although a full show takes 3.8 s: a reward that can't be
  // shown must still complete, or its score would never be reported.
  EXPECT_EQ(Types(), (std::vector<TE>{TE::TreasureValue, TE::TreasureUiStart, TE::TreasureUiEnd}));
  _box->treasureList = {{TT::GoldCoin, TR::Normal, 7, 1}};
  _box->OpenTreasureBox();
  Seconds(2);
  // Gold takes the same path without a look and is paid all the same: 10 + 7 = 17.
  EXPECT_EQ(Balance(), 17);
}

}  // namespace

// With reduced motion a treasure's lights and its reward fade in and out where they show: nothing
// under the box flashes, pops or flies, and the reward is paid as with full motion.
TEST_F(TreasureBoxTest, ReducedMotionFadesTheLightsAndTheRewardInPlace) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  _box->treasureList = {{TT::ClassicModeScore, TR::UltraRare, 100, 1}};
  Node* container = _box->treasureAnimationContainer ? _box->treasureAnimationContainer : &_box->GetNode();
  MotionTrace trace(container);
  // Sampled before the opening, so the trace has the resting state to compare with.
  trace.Sample(0);
  _box->OpenTreasureBox();
  // Each of the 360 frames is sampled, so a flash of a single frame can't slip between two
  // samples.
  for (int frame = 0; frame < 6 * 60; ++frame) {
    Step();
    trace.Sample(1.0 / 60);
  }
  // The setting reaches beyond this fixture, so it is reset before the checks and later tests run
  // with full motion again.
  GameSetting::Reset();
  EXPECT_EQ(Types(), (std::vector<TE>{TE::TreasureValue, TE::TreasureUiStart, TE::TreasureUiEnd}));
  // Something must really have been visible, or the checks on fade rate and movement would pass on
  // an empty screen.
  EXPECT_GT(trace.PeakAlpha(), 0.5f);
  // The 5 % on top leaves room for rounding in the rate measured from frame to frame.
  EXPECT_LE(trace.MaxAlphaRate(), QuietMotion::MaxAlphaPerSecond * 1.05f);
  EXPECT_FALSE(trace.HasMoved());
  EXPECT_FALSE(trace.ShowsAnything());
}
