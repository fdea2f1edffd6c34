/*
 * Checks the widget that shows a currency balance beside its icon. The wallet changes the balance,
 * but the widget moves only when an update event arrives, carrying a wait and a counting time.
 * After the wait the number counts up and the icon pulses, unless reduced motion is on. Balances
 * start at 40 gold, and the tests add the wallet and the widget in either order.
 */
#include "runtime/Image.h"
#include "runtime/SaveFile.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "services/CurrencyManager.h"
#include "support/TestSupport.h"
#include "ui/screens/CurrencyAccountDisplayUpdateEvent.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"
#include "ui/sounds/GameSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
class CurrencyWidgetTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    // Each test saves into its own temporary folder, so a balance or setting written by one cannot
    // change the starting 40 of another.
    SaveFile::SetBaseFolder(_dir.Path());
  }
  void TearDown() override {
    TweenManager::Reset();
    RuntimeTest::TearDown();
  }

  CurrencyManager* AddManager() {
    auto gold = std::make_shared<CurrencySO>();
    gold->Icon = "icon_coin";
    gold->AccountInitialAmount = 40;
    gold->AccountUpperLimitAmount = 100000;
    return Root().CreateChild("Wallet")->AddComponent<CurrencyManager>(std::vector<std::shared_ptr<CurrencySO>>{gold});
  }
  // The icon and text nodes exist before the widget component is added, because it takes both in
  // its constructor.
  CurrencyAccountDisplayWidget* AddWidget() {
    Node* widget = Root().CreateChild("GoldDisplay");
    _icon = widget->CreateChild("Icon")->AddComponent<Image>();
    _text = widget->CreateChild("Balance")->AddComponent<Text>();
    return widget->AddComponent<CurrencyAccountDisplayWidget>(CurrencyType::GoldCoin, _icon, _text);
  }
  float IconScale() const { return _icon->GetNode().LocalScale().x; }

  TempDir _dir;
  Image* _icon = nullptr;
  Text* _text = nullptr;
};
}  // namespace

TEST_F(CurrencyWidgetTest, ShowsTheBalanceAndTheIconOfItsCurrency) {
  AddManager();
  CurrencyAccountDisplayWidget* widget = AddWidget();
  // Checked before any frame has run: with the wallet present, adding the widget is enough to fill
  // the text.
  EXPECT_EQ(_text->String(), "40");
  Step();
  EXPECT_EQ(_icon->PictureName(), "icon_coin");
  EXPECT_EQ(widget->DisplayedBalance(), 40);
  EXPECT_EQ(widget->IconNode(), &_icon->GetNode());
}

TEST_F(CurrencyWidgetTest, WaitsForTheWalletBeforeShowingTheBalance) {
  CurrencyAccountDisplayWidget* widget = AddWidget();
  // Without a wallet the text stays empty instead of showing a made-up 0; once one appears, the
  // widget finds it within two frames.
  Step(3);
  EXPECT_EQ(_text->String(), "");
  AddManager();
  Step(2);
  EXPECT_EQ(_text->String(), "40");
  EXPECT_EQ(widget->DisplayedBalance(), 40);
}

TEST_F(CurrencyWidgetTest, CountsUpAndPulsesAfterTheWait) {
  CurrencyManager* manager = AddManager();
  CurrencyAccountDisplayWidget* widget = AddWidget();
  Step();
  manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, 60);
  EXPECT_EQ(_text->String(), "40");  // nothing moves until the event
  // The event carries a wait of 0.3 s and a count of 1 s, so the number should go from 40 to 100
  // and be done at about 1.3 s.
  CurrencyAccountDisplayUpdateEvent::Trigger(CurrencyType::GoldCoin, 0.3f, 1.0f);

  std::vector<int> shown;
  float largestScale = 0;
  double elapsed = 0;
  const double frame = 1.0 / 60.0;
  // 1.6 s covers the 1.3 s and leaves time for the icon to return to its normal size.
  while (elapsed < 1.6) {
    Step(1, frame);
    elapsed += frame;
    shown.push_back(std::stoi(_text->String()));
    largestScale = std::max(largestScale, IconScale());
    if (elapsed < 0.3) {
      EXPECT_EQ(shown.back(), 40) << elapsed;
      EXPECT_FLOAT_EQ(IconScale(), 1.0f) << elapsed;
    }
  }
  EXPECT_EQ(widget->DisplayedBalance(), 100);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.back(), 100);
  // A value strictly between the two balances proves counting; a jump from 40 to 100 would also
  // pass the sorted check.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 40 && v < 100; }));
  EXPECT_NEAR(largestScale, CurrencyAccountDisplayWidget::PulseScale, 0.01f);
  EXPECT_FLOAT_EQ(IconScale(), 1.0f);
}

// With reduced motion the balance counts up the same and the icon keeps its size: no bounce.
TEST_F(CurrencyWidgetTest, ReducedMotionCountsUpWithoutThePulse) {
  ASSERT_TRUE(GameSetting::SetReducedMotion(true));
  CurrencyManager* manager = AddManager();
  CurrencyAccountDisplayWidget* widget = AddWidget();
  Step();
  manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, 60);
  CurrencyAccountDisplayUpdateEvent::Trigger(CurrencyType::GoldCoin, 0.3f, 1.0f);
  bool counting = false;
  // 96 frames at 60 per second are the same 1.6 s as in the test with the pulse.
  for (int frame = 0; frame < 96; ++frame) {
    Step(1, 1.0 / 60.0);
    const int shown = std::stoi(_text->String());
    counting = counting || (shown > 40 && shown < 100);
    EXPECT_FLOAT_EQ(IconScale(), 1.0f) << frame;
  }
  // The setting is static, so it is dropped here before it can reach other tests.
  GameSetting::Reset();
  EXPECT_TRUE(counting);
  EXPECT_EQ(widget->DisplayedBalance(), 100);
  EXPECT_EQ(_text->String(), "100");
}

TEST_F(CurrencyWidgetTest, NegativeDurationsUpdateAtOnce) {
  CurrencyManager* manager = AddManager();
  AddWidget();
  Step();
  manager->DecreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GameContinue, 15);
  // Negative times act as none: 40 - 15 = 25 shows within three frames.
  CurrencyAccountDisplayUpdateEvent::Trigger(CurrencyType::GoldCoin, -2.0f, -1.0f);
  Step(3);
  EXPECT_EQ(_text->String(), "25");
  EXPECT_FLOAT_EQ(IconScale(), 1.0f);
}

TEST_F(CurrencyWidgetTest, IgnoresOtherCurrenciesAndListensOnlyWhileEnabled) {
  CurrencyManager* manager = AddManager();
  CurrencyAccountDisplayWidget* widget = AddWidget();
  Step();
  manager->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::TreasureBox, 10);
  // The wallet already holds 50, so reacting to the foreign currency would show as a change from
  // 40.
  CurrencyAccountDisplayUpdateEvent::Trigger(static_cast<CurrencyType>(7), 0, 0);
  Step(5);
  EXPECT_EQ(_text->String(), "40");

  widget->GetNode().SetActive(false);
  // This event does name the widget's currency, so only being switched off keeps the text at 40.
  CurrencyAccountDisplayUpdateEvent::Trigger(CurrencyType::GoldCoin, 0, 0);
  Step(5);
  EXPECT_EQ(_text->String(), "40");
  // Switched back on, it shows the balance at once.
  widget->GetNode().SetActive(true);
  EXPECT_EQ(_text->String(), "50");
}
