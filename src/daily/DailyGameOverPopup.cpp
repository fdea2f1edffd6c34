/*
 * Shows the end of a failed day in timed steps: a no-space notice, then either a revive page with
 * a countdown or the game-over page. OnShowing copies its input and schedules the steps. The
 * countdown's end leads on to the game-over page, while a rewarded ad leads back into the game.
 * The manager's record is given up only when the game-over page opens, so until then a revive can
 * still use it.
 */
#include "daily/DailyGameOverPopup.h"

#include "daily/DailyGameManager.h"
#include "daily/PopupTitleReveal.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "services/AdmobManager.h"
#include "ui/animations/QuietMotion.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/CountDownTimer.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>

// Builds both pages in one frame and leaves the buttons without actions; Initialize connects them.
DailyGameOverPopup* DailyGameOverPopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "DailyGameOverPopup", {UITheme::PopupWidth, 620},
                                              UITheme::Localized("Daily.LEVEL_FAILED"));
  auto* popup = Popup::AttachTo<DailyGameOverPopup>(frame);
  popup->_titleText = frame.title;
  popup->_titleMask = PopupTitleReveal::Wrap(frame.title);
  popup->_continuePage = UITheme::StretchNode(frame.content, "ContinuePage");
  popup->_continueTitle = UITheme::Label(popup->_continuePage, "ContinueTitle", "", {0.5f, 1}, {520, 60}, {0, -70},
                                         UITheme::TitleSize, UITheme::Ink, TextAlign::MiddleCenter, true);
  popup->_countDown = CountDownTimer::Create(popup->_continuePage);
  popup->_reviveButton = UITheme::MakeButton(popup->_continuePage, "DailyReviveButton", UITheme::Localized("Daily.REVIVE"),
                                             ButtonStyle::Primary, {0.5f, 0}, {380, UITheme::ButtonHeight}, {0, 90})
                             ->GetComponent<UIButton>();
  popup->_gameOverPage = UITheme::StretchNode(frame.content, "GameOverPage");
  popup->_progressText = UITheme::Label(popup->_gameOverPage, "Progress", "", {0.5f, 1}, {520, 140}, {0, -120},
                                        UITheme::TitleSize, UITheme::Ink, TextAlign::MiddleCenter, true);
  popup->_backButton = UITheme::MakeButton(popup->_gameOverPage, "DailyBackButton", UITheme::Localized("Daily.CALENDAR"),
                                           ButtonStyle::Secondary, {0.5f, 0}, {246, UITheme::ButtonHeight}, {-134, 80})
                           ->GetComponent<UIButton>();
  popup->_retryButton = UITheme::MakeButton(popup->_gameOverPage, "DailyRetryButton", UITheme::Localized("Daily.TRY_AGAIN"),
                                            ButtonStyle::Primary, {0.5f, 0}, {246, UITheme::ButtonHeight}, {134, 80})
                            ->GetComponent<UIButton>();
  return popup;
}

void DailyGameOverPopup::Initialize() {
  Popup::Initialize();
  _reviveButton->AddListener([this] { OnRevive(); });
  _backButton->AddListener([this] {
    Hide(false);
    DailyGameManager::BackToCalendar();
  });
  _retryButton->AddListener([this] {
    // Hidden first, so OnHiding stops the popup's timers before the new game starts.
    Hide(false);
    if (DailyGameManager* game = DailyGameManager::Instance()) game->RestartDailyGame();
  });
}

void DailyGameOverPopup::OnShowing(const PopupData* inData) {
  // Keeps its own record, because the manager drops its one when the game-over page opens. Missing
  // entries fall back to an empty record, the standard delay and no revive.
  _record = PopupDataRead::Get<GameInstanceData>(inData, 0, GameInstanceData());
  _day = PopupDataRead::Text(inData, 1);
  const float delay = PopupDataRead::Seconds(inData, 2, DailyGameManager::FailAnimationSeconds());
  const bool revive = PopupDataRead::Get<bool>(inData, 3, false);
  // Cleared for each showing; a leftover "gameover" would make ShowGameOverPage return at once.
  _page.clear();
  Popup::OnShowing(inData);
  _continueTitle->SetText(UITheme::Localized("Common.CONTINUE") + "?");
  _continuePage->SetActive(false);
  _gameOverPage->SetActive(false);
  PopupTitleReveal::Reset(_titleMask);
  // Callbacks left from an earlier showing must not open a page in this one.
  _sequence.Kill(false);
  _sequence = Sequence::Create();
  _sequence.InsertCallback(0.75f, [delay] {
    if (PopupManager* popups = PopupManager::Instance()) {
      // The notice gets the time left until the page: with a delay of 2.75 seconds that is 2.
      PopupData notice{delay - 0.75f};
      popups->Show(PopupName::NO_PLACE_FOR_MORE_PIECES, &notice);
    }
  });
  _sequence.InsertCallback(delay, [this, revive] {
    if (revive) {
      ShowContinuePage();
    } else {
      ShowGameOverPage();
    }
  });
  // Runs on unscaled time, so a changed game speed does not hold the pages back; the link ends it
  // with the node.
  _sequence.SetUnscaledTime().SetLink(&GetNode());
}

void DailyGameOverPopup::ShowContinuePage() {
  _page = "continue";
  _continuePage->SetActive(true);
  // With reduced motion the page fades in rather than appearing at once.
  QuietMotion::FadeInIfOn(_continuePage);
  _reviveButton->SetInteractable(true);
  Node* button = &_reviveButton->GetNode();
  if (QuietMotion::IsOn()) {
    // Reduced motion: the button fades in at its size.
    button->SetLocalScale({1, 1, 1});
    QuietMotion::FadeInIfOn(button);
  } else {
    button->SetLocalScale({0, 0, 1});
    Tween::Scale(button, 1.0f, 0.5f).SetEase(Ease::OutCirc).SetUnscaledTime().SetLink(button);
  }
  _countDown->StartCountDown(CountDownSeconds, [this] {
    // Disabled before the page goes, so a late press cannot start an ad for a game about to be
    // given up.
    _reviveButton->SetInteractable(false);
    _continuePage->SetActive(false);
    ShowGameOverPage();
  });
}

void DailyGameOverPopup::ShowGameOverPage() {
  // Lets the fail and the interstitial below happen once in a showing.
  if (_page == "gameover") return;
  _page = "gameover";
  Tween::DelayedCall(0.3f, [this] { PopupTitleReveal::Play(_titleMask); }).SetUnscaledTime().SetLink(&GetNode());
  _continuePage->SetActive(false);
  _gameOverPage->SetActive(true);
  QuietMotion::FadeInIfOn(_gameOverPage);
  // From here the day can no longer be revived; the texts below use the popup's own record.
  if (DailyGameManager* game = DailyGameManager::Instance()) game->FailDailyGame();
  // Rounded down, so 99.9 percent shows as 99 and not as done; the clamp keeps the figure within 0
  // to 100.
  const int percent = std::clamp(static_cast<int>(std::floor(_record.GetTargetProgress() * 100)), 0, 100);
  std::string reached;
  if (_record.GetTargetScore() > 0) {
    // Capped at the target: 1250 points of 1000 show as 1000 / 1000.
    reached = std::to_string(std::min(_record.Score, _record.GetTargetScore())) + " / " + std::to_string(_record.GetTargetScore());
  } else {
    int collected = 0, required = 0;
    for (const LevelTargetInfo& target : _record.TargetInfo) {
      // Capped for each target, so a surplus in one does not hide a lack in another: 7 of 5 and 2
      // of 5 give 7 / 10.
      collected += std::min(target.AmountCompleted, target.AmountRequire);
      required += target.AmountRequire;
    }
    reached = std::to_string(collected) + " / " + std::to_string(required);
  }
  _progressText->SetText(UITheme::Localized("Daily.PROGRESS") + " " + std::to_string(percent) + "%\n" + reached);
  for (UIButton* button : {_backButton, _retryButton}) {
    Node* node = &button->GetNode();
    if (QuietMotion::IsOn()) {
      // Reduced motion: the buttons fade in at their size when they are due, without the pop.
      node->SetLocalScale({1, 1, 1});
      node->SetActive(false);
      Tween::DelayedCall(ButtonsAt, [node] {
        node->SetActive(true);
        QuietMotion::FadeInIfOn(node);
      }).SetUnscaledTime().SetLink(node->Parent());
      continue;
    }
    // An earlier showing with reduced motion may have left the button inactive.
    node->SetActive(true);
    // Invisible at scale 0 until ButtonsAt, then it jumps to half size and grows to full size.
    node->SetLocalScale({0, 0, 1});
    Sequence pop = Sequence::Create();
    pop.AppendInterval(ButtonsAt).AppendCallback([node] { node->SetLocalScale({0.5f, 0.5f, 1}); });
    pop.Append(Tween::Scale(node, 1.0f, 1.625f).SetEase(Ease::OutBack)).SetUnscaledTime().SetLink(node);
  }
  Tween::DelayedCall(ButtonsAt, [] {
    if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowInterstitial({});
  }).SetUnscaledTime().SetLink(&GetNode());
}

void DailyGameOverPopup::OnRevive() {
  // Stopped before the ad, as a countdown ending during it would open the game-over page and drop
  // the record needed for the revive.
  _countDown->StopCountDown();
  AdmobManager* ads = AdmobManager::Instance();
  if (ads == nullptr) return;
  ads->ShowRewardBasedVideo(
      [this] {
        Hide(false);
        // Runs only from the ad's first callback; the popup is hidden before the game resumes.
        if (DailyGameManager* game = DailyGameManager::Instance()) game->ReviveDailyGame();
      },
      {});
}

void DailyGameOverPopup::OnHiding() {
  // Drops the steps still due without running them, so no page or notice appears after the popup
  // has closed.
  _sequence.Kill(false);
  _countDown->StopCountDown();
  Popup::OnHiding();
}
