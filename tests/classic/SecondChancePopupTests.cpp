/*
 * Shows the second-chance offer through the PopupManager and checks the answer it gives back. Open
 * passes the offer as a single payload entry and turns each close into an Answer, while Press
 * plays the player's tap with the waits it needs. The tests cover the tip, which depends on the
 * saved statistics, the look of unusable options, the selection and cost in the reply, and the
 * countdown that declines by itself. The popup stays the same within a test, so what it remembers
 * from one offer can show in the next.
 */
#include "ClassicUiTest.h"
#include "classic/ClassicDataManager.h"
#include "classic/SecondChancePopup.h"
#include "runtime/Button.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/CountDownTimer.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
using Selection = SecondChancePopup::GameContinueSelection;

// What one close delivered. The defaults are also the fallbacks for missing entries, so Cancel
// alone doesn't prove that a selection was sent; Size and an Amount other than -1 do.
struct Answer {
  bool Cancelled = false;
  Selection Chosen = Selection::Cancel;
  int32_t Amount = -1;
  size_t Size = 0;
};

class SecondChancePopupTest : public ClassicUiTest {
 protected:
  void SetUp() override {
    ClassicUiTest::SetUp();
    Node* layer = UITheme::CreatePopupLayer(&Root());
    _popup = SecondChancePopup::Create(layer);
    _manager = Root().CreateChild("Popups")->AddComponent<PopupManager>();
    _manager->popupInfos = {{PopupName::SECOND_CHANCE_CONTINUE, _popup}};
    Step();
  }
  // The reply is read by position, the selection first and the amount second. A null reply gives
  // size 0 and the fallback values.
  void Open(const SecondChancePopupInData& data) {
    const PopupData in{data};
    _manager->Show(PopupName::SECOND_CHANCE_CONTINUE, &in, [this](bool cancelled, const PopupData* out) {
      Answer answer;
      answer.Cancelled = cancelled;
      answer.Size = out != nullptr ? out->size() : 0;
      answer.Chosen = PopupDataRead::Get<Selection>(out, 0, Selection::Cancel);
      answer.Amount = PopupDataRead::Get<int32_t>(out, 1, -1);
      _answers.push_back(answer);
    });
  }
  static SecondChancePopupInData Offer(bool gold, bool ads, int32_t cost = 10) {
    SecondChancePopupInData data;
    data.GoldButtonInteractable = gold;
    data.AdsButtonInteractable = ads;
    data.ReviveGoldCost = cost;
    return data;
  }
  // Closes the popup as the player would (after the buttons' block time left from an earlier
  // press) and lets the zoom finish.
  void Press(UIButton* button) {
    StepSeconds(0.4f);
    // An ASSERT in a helper leaves only the helper, so after a refused click the test itself goes
    // on and its later checks fail as well.
    ASSERT_TRUE(button->GetComponent<Button>()->Click());
    StepSeconds(0.5f);
  }

  SecondChancePopup* _popup = nullptr;
  PopupManager* _manager = nullptr;
  std::vector<Answer> _answers;
};
}  // namespace

TEST_F(SecondChancePopupTest, TipNamesTheNextGoalAfterTheLongestPeriodBeaten) {
  // Only the longest period counts: with today and year beaten the tip names the all-time record,
  // and a month alone leads to the year even though today and week are not marked.
  const struct {
    std::vector<ScoreRecordType> Beaten;
    const char* Key;
  } cases[] = {
      {{}, "GameContinue.SECOND_CHANCE_TODAY_SHORT"},
      {{ScoreRecordType::BEST_TODAY}, "GameContinue.SECOND_CHANCE_WEEK_SHORT"},
      {{ScoreRecordType::BEST_TODAY, ScoreRecordType::BEST_WEEK}, "GameContinue.SECOND_CHANCE_MONTH_SHORT"},
      {{ScoreRecordType::BEST_MONTH}, "GameContinue.SECOND_CHANCE_YEAR_SHORT"},
      {{ScoreRecordType::BEST_TODAY, ScoreRecordType::BEST_YEAR}, "GameContinue.SECOND_CHANCE_HISTORY_SHORT"},
      {{ScoreRecordType::BEST_EVER}, "GameContinue.GET_HIGHER_SCORE_SHORT"},
  };
  for (const auto& c : cases) {
    // The statistics start empty in each case and are saved before Open, since the tip is chosen
    // from the saved record when the offer opens.
    ClassicGameStatistics statistics;
    for (ScoreRecordType type : c.Beaten) statistics.Record(type).HasBreakedInThisGame = true;
    ClassicDataManager::SaveStatistics(statistics);
    Open(Offer(true, true));
    EXPECT_EQ(_popup->_tipText->String(), UITheme::Localized(c.Key)) << c.Key;
    EXPECT_EQ(_popup->_questionText->String(), UITheme::Localized("Common.CONTINUE") + "?");
    Press(_popup->_noThanksButton);
  }
  EXPECT_EQ(_answers.size(), 6u);
}

// HideInvalid matters only for an option that can't be used: the first two rows look alike, while
// the last two switch between gone and shown disabled with the hint.
TEST_F(SecondChancePopupTest, UnusableOptionsHideOrShowDisabledWithTheirHint) {
  const struct {
    bool Usable;
    bool HideInvalid;
    bool Shown;
    bool Interactable;
    bool Hint;
  } cases[] = {
      {true, true, true, true, false},
      {true, false, true, true, false},
      {false, true, false, false, false},
      {false, false, true, false, true},
  };
  for (const auto& c : cases) {
    SecondChancePopupInData data = Offer(c.Usable, c.Usable, 100);
    data.HideInvalidGoldButton = c.HideInvalid;
    data.HideInvalidAdsButton = c.HideInvalid;
    Open(data);
    // Gold and ads follow the same rule, so both pairs of button and hint are checked against one
    // row.
    for (auto [button, hint] : {std::pair{_popup->_goldButton, _popup->_goldInvalidHint},
                                std::pair{_popup->_adsButton, _popup->_adsInvalidHint}}) {
      EXPECT_EQ(button->GetNode().IsActiveSelf(), c.Shown) << c.Usable << c.HideInvalid;
      EXPECT_EQ(button->IsInteractable(), c.Interactable) << c.Usable << c.HideInvalid;
      EXPECT_EQ(hint->IsActiveSelf(), c.Hint) << c.Usable << c.HideInvalid;
    }
    EXPECT_EQ(_popup->_goldPriceText->String(), "100") << "a disabled gold button still shows the price";
    EXPECT_FALSE(_popup->_progressBar->IsActiveSelf());
    EXPECT_FALSE(_popup->_arrowTarget->IsActiveSelf());
    Press(_popup->_noThanksButton);
  }
}

TEST_F(SecondChancePopupTest, EachAnswerCarriesTheSelectionAndTheRememberedCost) {
  const struct {
    const char* Button;
    bool Cancelled;
    Selection Chosen;
  } cases[] = {
      {"AdsButton", false, Selection::Advertisement},
      {"GoldButton", false, Selection::Gold},
      {"NoThanksButton", true, Selection::Cancel},
  };
  // All three answers carry the cost of 10, even the ad and the refusal, which spend no gold.
  for (const auto& c : cases) {
    _answers.clear();
    Open(Offer(true, true, 10));
    Press(_popup->GetNode().Find(c.Button)->GetComponent<UIButton>());
    ASSERT_EQ(_answers.size(), 1u) << c.Button;
    EXPECT_EQ(_answers[0].Cancelled, c.Cancelled) << c.Button;
    EXPECT_EQ(_answers[0].Chosen, c.Chosen) << c.Button;
    EXPECT_EQ(_answers[0].Amount, 10) << c.Button;
    EXPECT_EQ(_answers[0].Size, 2u) << c.Button;
    EXPECT_FALSE(_popup->isShowing);
  }

  // Gold not usable: the cost of the last usable offer stays in the answer; a press on the
  // disabled gold option answers nothing.
  _answers.clear();
  // This offer costs 100 but gold is not usable, so the popup keeps the 10 from the offers above
  // and the ad answer below reports 10, not 100.
  SecondChancePopupInData noGold = Offer(false, true, 100);
  noGold.HideInvalidGoldButton = false;
  Open(noGold);
  // Calls the handler directly, past the disabled button, to show that the handler itself refuses.
  _popup->OnEventUseGoldCoin();
  EXPECT_TRUE(_answers.empty());
  EXPECT_TRUE(_popup->isShowing);
  Press(_popup->_adsButton);
  ASSERT_EQ(_answers.size(), 1u);
  EXPECT_EQ(_answers[0].Chosen, Selection::Advertisement);
  EXPECT_EQ(_answers[0].Amount, 10);
}

TEST_F(SecondChancePopupTest, TheCountdownRunningOutDeclinesTheOffer) {
  SecondChancePopupInData data = Offer(true, true);
  data.CountDownTicks = 5;
  Open(data);
  EXPECT_TRUE(_popup->_countDownTimer->GetNode().IsActiveInHierarchy());
  EXPECT_EQ(_popup->_countDownTimer->_numberText->String(), "5");
  // With five ticks of a second each, 4.9 s leaves the number at 1 and nothing answered. The next
  // 0.2 s reaches 5.1 s, just past the end.
  StepSeconds(4.9f);
  EXPECT_TRUE(_answers.empty());
  EXPECT_EQ(_popup->_countDownTimer->_numberText->String(), "1");
  StepSeconds(0.2f);
  ASSERT_EQ(_answers.size(), 1u);
  // Running out gives the same answer as the no-thanks button: cancelled, with Cancel and the
  // cost.
  EXPECT_TRUE(_answers[0].Cancelled);
  EXPECT_EQ(_answers[0].Chosen, Selection::Cancel);
  EXPECT_EQ(_answers[0].Amount, 10);
  EXPECT_FALSE(_popup->isShowing);

  // An answer before the end stops the countdown: nothing more arrives.
  _answers.clear();
  Open(data);
  StepSeconds(2);
  Press(_popup->_goldButton);
  // Together with the waits before it this comes to almost 9 s, well past the 5 s at which a
  // countdown still running would have sent a second answer.
  StepSeconds(6);
  ASSERT_EQ(_answers.size(), 1u);
  EXPECT_EQ(_answers[0].Chosen, Selection::Gold);
}

TEST_F(SecondChancePopupTest, TheRemoteFlagCanTurnTheCountdownOff) {
  SecondChancePopupInData data = Offer(true, true);
  data.ShowCountDown = false;
  Open(data);
  // The timer's own node is switched off, so no number is shown and no time runs against the
  // player.
  EXPECT_FALSE(_popup->_countDownTimer->GetNode().IsActiveSelf());
  StepSeconds(12);
  EXPECT_TRUE(_answers.empty()) << "the offer waits for the player";
  EXPECT_TRUE(_popup->isShowing);
  Press(_popup->_noThanksButton);

  // The next offer with the flag on counts down again.
  data.ShowCountDown = true;
  data.CountDownTicks = 2;
  Open(data);
  EXPECT_TRUE(_popup->_countDownTimer->GetNode().IsActiveSelf());
  StepSeconds(2.2f);
  // One answer from the no-thanks press and one from the two-tick countdown, which ran out within
  // the 2.2 s.
  EXPECT_EQ(_answers.size(), 2u);
}
