/*
 * Plays animations through a real TweenAnimationManager on simulated time and checks when they
 * end, what events they raise and what they leave in the node tree. Each test moves time itself
 * with Step(frames, seconds), so an expected moment is frames times seconds: 20 steps of 0.02 are
 * 0.4 s. The first test runs every sample id through the same life cycle, and the later ones look
 * closely at single animations and small components. Coin flights are watched through two event
 * subscriptions, which have to exist before the flight starts. Nodes that may destroy themselves
 * are followed with NodeRef, not through their raw pointers.
 */
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "samples/TweenAnimationSamples.h"
#include "services/CurrencySO.h"
#include "support/TestSupport.h"
#include "ui/animations/CurveMove.h"
#include "ui/animations/FlyingCurrencyArrivedEvent.h"
#include "ui/animations/HandMoveTweenAnimation.h"
#include "ui/animations/LightSweep.h"
#include "ui/animations/RecordTargetTextContent.h"
#include "ui/animations/StarsSurroundTargetBoard.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/screens/CurrencyAccountDisplayUpdateEvent.h"
#include "ui/sounds/SoundManager.h"

namespace {
class TweenAnimationCatalogueTest : public RuntimeTest {
 protected:
  // The base fixture goes first because _app and Root() come from it. The sound table is filled
  // before any test body runs, so a sound name missing from it shows up in the log.
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    _manager = TweenAnimationManager::Create(&Root());
    Root().CreateChild("Sounds")->AddComponent<SoundManager>()->soundClipInfors = SoundManager::DefaultTable();
    Step();
  }
  TweenAnimationManager* _manager = nullptr;
};

// What a coin flight tells the rest of the game: its arrival and the wallet display's count-up.
struct CoinFlightEvents {
  // Members are destroyed in reverse order, so the subscriptions go before the lists their
  // handlers write to. The handlers hold this, so an instance must stay where it was built.
  std::vector<FlyingCurrencyArrivedEvent> arrivals;
  std::vector<CurrencyAccountDisplayUpdateEvent> walletUpdates;
  Subscription arrivalSubscription = EventBus::Subscribe<FlyingCurrencyArrivedEvent>(
      [this](const FlyingCurrencyArrivedEvent& e) { arrivals.push_back(e); });
  Subscription walletSubscription = EventBus::Subscribe<CurrencyAccountDisplayUpdateEvent>(
      [this](const CurrencyAccountDisplayUpdateEvent& e) { walletUpdates.push_back(e); });
};
}  // namespace

TEST_F(TweenAnimationCatalogueTest, EveryIdPlaysAndEndsByItselfOrWhenItsOwnerDestroysIt) {
  const auto ids = TweenAnimationSamples::Ids();
  // The exact count keeps the loop below from passing on an empty or shortened list. Adding an id
  // to the samples means raising it here.
  ASSERT_EQ(ids.size(), 16u);
  // Taken before anything plays: after each id the canvas must be back to this number of children.
  const size_t containers = _manager->canvasForAnimation->ChildCount();
  ASSERT_NE(SoundManager::Instance(), nullptr);
  ASSERT_TRUE(SoundManager::Instance()->HasSound("coin"));
  LogCapture capture;
  for (const std::string& id : ids) {
    bool called = false;
    TweenAnimation* copy = _manager->Play(id, TweenAnimationSamples::Sample(id), [&] { called = true; });
    ASSERT_NE(copy, nullptr) << id;
    EXPECT_TRUE(_manager->IsAnimationPlaying(id)) << id;
    Step(10, 0.02);
    EXPECT_FALSE(copy->IsFinished()) << id << " ended too soon to be seen";
    Step(240, 0.02);  // five seconds in all
    // A one-shot must have ended by now and its node may be gone, so copy is read again only for
    // ids that loop. Destroying a looping one runs its callback too, which is why called is
    // checked for both kinds.
    if (TweenAnimationSamples::IsContinuous(id)) {
      EXPECT_FALSE(copy->IsFinished()) << id << " should loop until destroyed";
      _manager->Destroy(id);
    }
    EXPECT_TRUE(called) << id;
    EXPECT_FALSE(_manager->IsAnimationPlaying(id)) << id;
    // Destroyed nodes leave the tree as the frame ends, so the children are counted one frame
    // later.
    Step();
    EXPECT_EQ(_manager->canvasForAnimation->ChildCount(), containers) << id << " left objects behind";
  }
  // Every sound the animations name is in the game's table.
  EXPECT_FALSE(capture.Contains("No such sound name found"));
}

TEST_F(TweenAnimationCatalogueTest, DailyComboCountsAsPlayingUntilItsCopyIsDestroyed) {
  _manager->PlayInSequence("DailyCombo", {3, 60}, _manager->DailyGameAnimationContainerCenter());
  // The loop stops at 100 frames, so a copy that never ends fails the test instead of hanging it.
  // 1.55 s at 0.02 s a frame is 77.5 frames, so the end is expected at frame 78, give or take one.
  int playingFrames = 0;
  for (int i = 0; i < 100 && _manager->IsAnimationPlaying("DailyCombo"); ++i) {
    ++playingFrames;
    Step(1, 0.02);
  }
  // Aperture 0.2 + 1.2 + 0.15 s and texts 0.15 + 0.2 + 1.05 + 0.15 s: both end at 1.55 s.
  EXPECT_GE(playingFrames, 77);
  EXPECT_LE(playingFrames, 79);
  EXPECT_EQ(_manager->PlayInSequenceCount(), 0u);
}

TEST_F(TweenAnimationCatalogueTest, HandMoveKeepsItsPositionsWithTooLittleOrUnreadableInData) {
  LogCapture capture;
  // One position where two are needed: even the one given is ignored, and fromPosition.x stays at
  // its default instead of becoming 1.
  auto* one = dynamic_cast<HandMoveTweenAnimation*>(_manager->Play("HandMove", {Vector3{1, 2, 0}}));
  ASSERT_NE(one, nullptr);
  // Never attached or played; it only supplies the default field values, so no numbers are copied
  // here.
  const HandMoveTweenAnimation defaults;
  EXPECT_FLOAT_EQ(one->fromPosition.x, defaults.fromPosition.x);
  EXPECT_FLOAT_EQ(one->toPosition.y, defaults.toPosition.y);
  // A second hand is refused while one plays.
  EXPECT_EQ(_manager->Play("HandMove"), nullptr);
  // The running hand has to go first, or the next Play would be refused and return null.
  _manager->Destroy("HandMove");

  auto* bad = dynamic_cast<HandMoveTweenAnimation*>(_manager->Play("HandMove", {std::string("a"), 3}));
  ASSERT_NE(bad, nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "HandMoveTweenAnimation setup failed."));
  EXPECT_FLOAT_EQ(bad->fromPosition.y, defaults.fromPosition.y);
  // The loop goes on: after many rounds the hand is still there and moving.
  Step(300, 0.02);
  EXPECT_FALSE(bad->IsFinished());
}

TEST_F(TweenAnimationCatalogueTest, FlyingCurrencyRaisesTheArrivalOnceAndEndsWithTheLastCoin) {
  CoinFlightEvents events;
  std::vector<FlyingCurrencyArrivedEvent>& arrivals = events.arrivals;
  std::vector<CurrencyAccountDisplayUpdateEvent>& walletUpdates = events.walletUpdates;
  Node* start = _manager->canvasForAnimation->CreateChild("Start");
  Node* end = _manager->canvasForAnimation->CreateChild("End");
  end->SetLocalPosition({620, 1200, 0});
  bool done = false;
  // In-data order is definition, start node, end node, number of coins, amount. The 7 becomes
  // seven coin nodes, while the 25 arrives whole in a single event.
  _manager->PlayInSequence("FlyingCurrency", {TweenAnimationSamples::SampleGold(), start, end, 7, 25},
                           [&] { done = true; });
  Node* copy = _manager->canvasForAnimation->FindChild("FlyingCurrency");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Find("Coins")->ChildCount(), 7u);
  // 0.4 s in, no coin has landed. The next 100 frames bring the total to 2.4 s, enough for the
  // last one.
  Step(20, 0.02);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_TRUE(walletUpdates.empty()) << "the balance waits for the first coin";
  Step(100, 0.02);
  ASSERT_EQ(arrivals.size(), 1u);
  ASSERT_EQ(walletUpdates.size(), 1u) << "the wallet display counts up once, timed to the arrival";
  EXPECT_EQ(walletUpdates[0].Currency, CurrencyType::GoldCoin);
  EXPECT_EQ(arrivals[0].Amount, 25);
  EXPECT_EQ(arrivals[0].Currency, CurrencyType::GoldCoin);
  EXPECT_TRUE(done);
}

TEST_F(TweenAnimationCatalogueTest, FlyingCurrencyFliesTheDefinitionsCoinAndRefusesAnythingElse) {
  CoinFlightEvents events;
  std::vector<FlyingCurrencyArrivedEvent>& arrivals = events.arrivals;
  std::vector<CurrencyAccountDisplayUpdateEvent>& walletUpdates = events.walletUpdates;

  // What is not a definition (the old name form, a definition held by value, nothing at all)
  // flies nothing and moves no balance, but ends so the queue goes on.
  const CurrencySO byValue = *TweenAnimationSamples::SampleGold();
  // The casts give the empty slots the type Node* instead of nullptr_t, so in the first two cases
  // only slot 0 is of the wrong kind.
  const std::vector<AnimationInData> refused = {
      {std::string("gold"), static_cast<Node*>(nullptr), static_cast<Node*>(nullptr), 3, 5},
      {byValue, static_cast<Node*>(nullptr), static_cast<Node*>(nullptr), 3, 5},
      {}};
  for (size_t i = 0; i < refused.size(); ++i) {
    // A fresh capture for each case, so an error logged by an earlier one cannot satisfy the
    // check.
    LogCapture capture;
    int done = 0;
    _manager->PlayInSequence("FlyingCurrency", refused[i], [&] { ++done; });
    // No frame has been stepped yet: a refusal must finish inside the PlayInSequence call and run
    // its callback exactly once.
    EXPECT_EQ(done, 1) << i;
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "In-data [0] must be the currency definition")) << i;
    EXPECT_EQ(_manager->PlayInSequenceCount(), 0u) << i;
  }
  Step(100, 0.02);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_TRUE(walletUpdates.empty());

  // A definition with a coin model flies copies of the model; one without flies its icon.
  Node* model = Root().CreateChild("GemModel");
  model->AddComponent<Image>("icon_gem");
  // The model is switched off, so the copies have to be switched on to be seen, while the model
  // itself must stay off.
  model->SetActive(false);
  CurrencySO withModel = *TweenAnimationSamples::SampleGold();
  withModel.Model = model;
  CurrencySO withIcon = *TweenAnimationSamples::SampleGold();
  withIcon.Icon = "icon_star";
  for (const CurrencySO* definition : {static_cast<const CurrencySO*>(&withModel), static_cast<const CurrencySO*>(&withIcon)}) {
    auto* copy = _manager->Play("FlyingCurrency", {definition, static_cast<Node*>(nullptr), static_cast<Node*>(nullptr), 3, 4});
    ASSERT_NE(copy, nullptr);
    Node* coins = copy->GetNode().Find("Coins");
    ASSERT_EQ(coins->ChildCount(), 3u);
    for (size_t i = 0; i < coins->ChildCount(); ++i) {
      Node* coin = coins->GetChild(i);
      EXPECT_TRUE(coin->IsActiveSelf());
      EXPECT_EQ(coin->GetComponent<Image>()->PictureName(), definition->Model ? "icon_gem" : "icon_star");
    }
  }
  Step(100, 0.02);
  // Both flights started in the same frame with no start or end node, and each still raises one
  // arrival and one wallet update.
  EXPECT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(walletUpdates.size(), 2u);
  EXPECT_FALSE(model->IsActiveSelf()) << "the model itself stays where it is";
}

TEST_F(TweenAnimationCatalogueTest, SmallComponentsSweepScatterCountAndCurve) {
  Node* canvas = _manager->canvasForAnimation;
  LightSweep* sweep = LightSweep::Create(canvas, -40, 10);
  sweep->duration = 0.4f;
  // The sweep destroys its own node when done, so its end is read from this reference and not from
  // the pointer.
  NodeRef sweepNode(&sweep->GetNode());
  sweep->Play();
  // 0.1 s is a quarter of the 0.4 s sweep; the 20 frames after it bring the total to 0.5 s, past
  // the end.
  Step(5, 0.02);
  EXPECT_GT(sweep->GetComponent<Image>()->Alpha(), 0.5f);
  Step(20, 0.02);
  EXPECT_FALSE(sweepNode.IsAlive());

  StarsSurroundTargetBoard* stars = StarsSurroundTargetBoard::Create(canvas, 4, 100);
  Node* firstStar = stars->GetNode().Find("Stars")->GetChild(0);
  const Vector3 offset = firstStar->LocalPosition();
  NodeRef starsNode(&stars->GetNode());
  // A linear curve lets the halfway values be worked out by hand: 1 + (5 - 1) x 0.5 = 3 times the
  // offset.
  stars->curve = Ease::Linear;
  stars->Play(0.5f);
  Step(1, 0.25f);
  EXPECT_NEAR(firstStar->LocalPosition().x, offset.x * 3, 1.0f);  // halfway to 5 times the offset
  EXPECT_NEAR(firstStar->LocalScale().x, 0.5f, 0.02f);
  Step(2, 0.2f);
  EXPECT_FALSE(starsNode.IsAlive());

  RecordTargetTextContent* record = RecordTargetTextContent::Create(canvas);
  record->Show(1, 300);
  // Half of 300 after 0.15 s means the count takes about 0.3 s; the next step passes that, and the
  // number must then be exact, not rounded near it.
  Step(1, 0.15f);
  EXPECT_NEAR(record->ShownNumber(), 150, 2);
  Step(1, 0.2f);
  EXPECT_EQ(record->ShownNumber(), 300);
  EXPECT_EQ(record->GetNode().Find("Number")->GetComponent<Text>()->String(), "300");
  // The same record again counts on from the number shown; another record is written at once.
  record->Show(1, 400);
  // Halfway from 300 to 400 is 350. A count restarted from zero would show about 200 here.
  Step(1, 0.15f);
  EXPECT_NEAR(record->ShownNumber(), 350, 2);
  Step(1, 0.2f);
  EXPECT_EQ(record->ShownNumber(), 400);
  record->Show(2, 500);
  EXPECT_EQ(record->ShownNumber(), 500);
  EXPECT_EQ(record->GetNode().Find("Number")->GetComponent<Text>()->String(), "500");
  EXPECT_EQ(record->RecordType(), 2);
  EXPECT_EQ(RecordTargetTextContent::TitleKey(4), "ScoreRecord.ALL_TIME");
  // A type without a title gives an empty key.
  EXPECT_EQ(RecordTargetTextContent::TitleKey(7), "");

  Node* mover = Root().CreateChild("Mover");
  mover->SetPosition({0, 2, 0});
  Node* target = Root().CreateChild("Target");
  target->SetPosition({4, -3, 0});
  auto* curve = mover->AddComponent<CurveMove>();
  curve->speed = 2;
  int finished = 0;
  // Move puts the mover at the given point at once, but the curve still starts from the height it
  // had before the call, 2 and not -1.
  curve->Move({-1, -1, 0}, target, [&] { ++finished; });
  EXPECT_FLOAT_EQ(mover->Position().x, -1);
  // The control point's x is only held to a range, so the halfway check below uses y, whose
  // control value is fixed.
  EXPECT_GE(curve->ControlPoint().x, 5.0f);
  EXPECT_LE(curve->ControlPoint().x, 7.0f);
  EXPECT_FLOAT_EQ(curve->ControlPoint().y, 2.4f);
  // Speed 2 for 0.25 s gives progress 0.5, so the whole curve takes half a second.
  Step(1, 0.25f);
  EXPECT_NEAR(curve->Progress(), 0.5f, 0.01f);
  // Halfway on the curve from p0 (0, 2): 0.25 p0 + 0.5 p1 + 0.25 p2.
  EXPECT_NEAR(mover->Position().y, 0.25f * 2 + 0.5f * 2.4f + 0.25f * -3, 1e-3);
  // These frames run well past the end: the callback must not repeat, and the mover must rest on
  // the target.
  Step(3, 0.25f);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(mover->Position().x, 4);
}
