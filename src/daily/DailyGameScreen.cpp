/*
 * Builds the daily scene in one pass and then serves as its screen component. Build makes the
 * board, header, target boards, manager, calendar, popups and screen manager in that order,
 * because later parts take pointers to earlier ones. Open leaves a day in a file-level provider,
 * and the builder set up by Register takes it when the scene loads. While the scene runs, buttons
 * raise DailyGameEvents, and the screen answers GameStart by writing the day and, for a new game,
 * playing the target animation.
 */
#include "daily/DailyGameScreen.h"

#include "common/DateUtil.h"
#include "content/LocalizationManager.h"
#include "daily/DailyAwardPopup.h"
#include "daily/DailyBlockCollectTarget.h"
#include "daily/DailyBlockCollectTargetBoard.h"
#include "daily/DailyCalendarScreen.h"
#include "daily/DailyGameCompletePopup.h"
#include "daily/DailyGameEvent.h"
#include "daily/DailyGameManager.h"
#include "daily/DailyGameOverPopup.h"
#include "daily/DailyReplayViewer.h"
#include "daily/DailyScoreTargetBoard.h"
#include "daily/DailyStateDump.h"
#include "daily/DailyTrophyUpgradePopup.h"
#include "daily/LevelPlaybackRecorder.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BlockPictures.h"
#include "engine/BoardInstance.h"
#include "engine/BoardLayout.h"
#include "engine/GameInstanceData.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEngine.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/Routine.h"
#include "runtime/SceneManager.h"
#include "runtime/Sequence.h"
#include "runtime/StateDump.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "ui/animations/DailyTargetShowingAnimation.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/AdsLoadingPopup.h"
#include "ui/popups/CommonTextPopup.h"
#include "ui/popups/ConfirmationPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/RatePopup.h"
#include "ui/popups/SettingPopup.h"
#include "ui/screens/ProgressBar.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <memory>

namespace {
// Lives outside the scene so that a day can be handed over across a scene load: Register or Open
// sets it, and the registered builder calls it once and clears it.
std::function<std::string()> _startDay;
std::string _homeScene;

// A node without a UIButton is passed over, and the action is then dropped.
void OnClick(Node* buttonNode, std::function<void()> action) {
  if (auto* button = buttonNode->GetComponent<UIButton>()) button->AddListener(std::move(action));
}
}  // namespace

namespace {
// The settings, with the play settings applied to the running board as they change.
SettingPopup* DailySettingPopup(Node* layer) {
  SettingPopup* popup = SettingPopup::Create(layer);
  // The root is looked up when a setting changes, so the callback holds no pointer to a scene
  // node.
  popup->onPlaySettingsChanged = [] { BoardLayout::ApplySettings(SceneManager::ActiveRoot()); };
  return popup;
}
}  // namespace

DailyGameScreen* DailyGameScreen::Build(Node& root, const std::string& startDay) {
  UITheme::EnsurePictures();
  PictureLibrary::AddGenerated();
  if (App::Exists()) TweenManager::Install(App::Current());

  BoardLayout layout = BoardLayout::Build(root);
  TweenAnimationManager::Create(&root);

  Node* canvas = root.CreateChild("ScreenCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(0);
  canvas->AddComponent<RectTransform>();
  Node* screenNode = UITheme::StretchNode(canvas, "DailyGameScreen");
  auto* screen = screenNode->AddComponent<DailyGameScreen>();
  screen->id = DailyGameManager::ScreenId;

  // The header: back to the calendar on the left, the day in the middle, settings on the right.
  Node* back = UITheme::MakeIconButton(screenNode, "DailyBackToCalendarButton", "icon_cross", ButtonStyle::Secondary,
                                       {0, 1}, 84, {62, -62});
  OnClick(back, [screen] {
    DailyGameEvent::Trigger(DailyGameEventType::GameInterrupt);
    // The calendar's return button sits where this one does: switch on the next frame, so the
    // tap that pressed this button cannot reach that one too.
    screen->StartRoutine([]() -> Routine {
      // This coroutine lambda captures nothing on purpose: the lambda object is a temporary that
      // is gone when the routine resumes, so a captured value would dangle.
      co_await NextFrame();
      DailyGameManager::BackToCalendar();
    }());
  });
  screen->_dayText = UITheme::Label(screenNode, "DayText", "", {0.5f, 1}, {420, 60}, {0, -62}, UITheme::TitleSize,
                                    UITheme::OnColor, TextAlign::MiddleCenter, true);
  Node* settings = UITheme::MakeIconButton(screenNode, "DailySettingButton", "icon_gear", ButtonStyle::Secondary, {1, 1},
                                           84, {-62, -62});
  OnClick(settings, [] {
    DailyGameEvent::Trigger(DailyGameEventType::GamePause);
    PlayEngine* engine = PlayEngine::Instance();
    PopupManager* popups = PopupManager::Instance();
    if (popups == nullptr || popups->GetPopupById(PopupName::SETTING) == nullptr) return;
    // Remembered so that closing the popup resumes only a game that this click paused; one that
    // was already paused stays paused.
    const bool wasPlaying = engine != nullptr && engine->IsPlaying();
    if (wasPlaying) engine->PausePlaying();
    // Home is the menu's screen in the play scene; here the back button leads to the calendar.
    PopupData buttons = {SettingPopup::ButtonType::RATE, SettingPopup::ButtonType::REPLAY};
    popups->Show(PopupName::SETTING, &buttons, [wasPlaying](bool, const PopupData*) {
      // The engine is fetched again because the popup may close much later than the click. The
      // IsPlaying test leaves alone a game that is already running again.
      PlayEngine* playing = PlayEngine::Instance();
      if (wasPlaying && playing != nullptr && !playing->IsPlaying()) playing->ResumePlaying();
    });
  });

  // The targets sit in the band between the header and the board frame; a squat screen (tablets)
  // leaves no band, so they move into the top bar and the day moves beside the back button.
  const float canvasHeight = Canvas::Size().y;
  // The fraction is measured from the bottom, so (1 - fraction) times the canvas height is the
  // room above the board frame. With a canvas 1280 high and a fraction of 0.75, that is 320, less
  // the 124 header = a band of 196. A fraction of 0.85 gives 192 - 124 = 68, which is under 80 and
  // so squat.
  const float boardTopAt = layout.ScreenFractionOf(layout.Place.BoardY + BoardLayout::FrameSize / 2);
  const float band = (1 - boardTopAt) * canvasHeight - HeaderHeight;
  const bool squat = band < 80;
  Node* targets = nullptr;
  if (squat) {
    targets = UITheme::UiNode(screenNode, "DailyTargets", {0.5f, 1}, {560, 150}, {0, -66});
    // Shrinks the 560 x 150 node to about 370 x 99, which fits within the 124-unit header.
    targets->SetLocalScale({0.66f, 0.66f, 1});
    auto* dayRect = screen->_dayText->GetNode().GetComponent<RectTransform>();
    dayRect->Place({0, 1}, {180, 56}, {200, -62});
    screen->_dayText->SetAlignment(TextAlign::MiddleLeft);
    screen->_dayText->SetFontSize(UITheme::CaptionSize + 2);
  } else {
    // The boards keep full size from a band of 170 up and shrink below it: 119 gives 0.7, while 80
    // would give 0.47 and is held at 0.6 to stay readable.
    const float fit = std::clamp(band / 170.0f, 0.6f, 1.0f);
    targets = UITheme::UiNode(screenNode, "DailyTargets", {0.5f, boardTopAt}, {560, 150}, {0, band / 2 + 4});
    targets->SetLocalScale({fit, fit, 1});
  }
  screen->_targets = targets;
  screen->_squat = squat;
  screen->_scoreBoard = DailyScoreTargetBoard::Create(targets);
  screen->_blockBoard = DailyBlockCollectTargetBoard::Create(targets);
  // The layer hangs from the canvas, outside the scaled targets node, so what is placed in it does
  // not take on that node's scale.
  Node* flyLayer = UITheme::StretchNode(canvas, "DailyFlyLayer");
  screen->_blockBoard->flyLayer = flyLayer;

  // The manager works on the nodes BoardLayout made and points back to this screen. These links
  // must be in place before FirstScreenRule starts a day.
  auto* manager = screenNode->AddComponent<DailyGameManager>();
  manager->BoardNode = layout.Board;
  manager->StackContainer = layout.StackContainer;
  manager->StackRender = layout.StackRender;
  manager->PieceContainerList = layout.PieceContainerList;
  manager->Screen = screen;
  screen->_manager = manager;

  // Watching a kept day: over everything of the screen, under the popups.
  DailyReplayViewer::Create(screenNode, {layout.Board != nullptr ? layout.Board->GetComponent<BoardInstance>() : nullptr,
                                         layout.PieceContainerList, layout.StackContainer, screen->_scoreBoard,
                                         screen->_blockBoard, [screen](bool watching) { screen->MakeRoomForReplay(watching); }});

  // The calendar covers the play parts while it is shown.
  DailyCalendarScreen* calendar = DailyCalendarScreen::Create(canvas);

  Node* services = root.CreateChild("SceneServices");
  // The playback recorder stays shut down: nothing in the game starts it or reads its pointer.
  services->CreateChild("LevelPlaybackRecorder")->AddComponent<LevelPlaybackRecorder>();
  Node* layer = UITheme::CreatePopupLayer(&root);
  auto* popups = services->CreateChild("PopupManager")->AddComponent<PopupManager>();
  // The settings click above looks its popup up by id and gives up when there is none, so a popup
  // left out of this list would silently disable its button.
  popups->popupInfos = {{PopupName::CONFIRMATION, ConfirmationPopup::Create(layer)},
                        {PopupName::DAILY_GAME_OVER, DailyGameOverPopup::Create(layer)},
                        {PopupName::DAILY_GAME_COMPLETE, DailyGameCompletePopup::Create(layer)},
                        {PopupName::DAILY_TROPHY_UPGRADE, DailyTrophyUpgradePopup::Create(layer)},
                        {PopupName::SCORE_BOARD, DailyAwardPopup::Create(layer)},
                        {PopupName::SETTING, DailySettingPopup(layer)},
                        {PopupName::RATE, RatePopup::Create(layer)},
                        {PopupName::NO_PLACE_FOR_MORE_PIECES, CommonTextPopup::Create(layer, "Common.NO_SPACE")},
                        {PopupName::ADS_LOADING, AdsLoadingPopup::Create(layer)}};

  auto* screens = services->CreateChild("ScreenManager")->AddComponent<ScreenManager>();
  screens->screens = {calendar, screen};
  screens->homeScreenId = DailyGameManager::CalendarScreenId;
  // The rule keeps its own copy of startDay, so it does not depend on Build's parameter still
  // being alive when it runs.
  screens->FirstScreenRule = [startDay](ScreenManager& manager) {
    // Comes before the first Show, so the calendar opens after the daily files have been
    // synchronized.
    if (DailyGameManager* game = DailyGameManager::Instance()) game->SynchronizeDailyFilesBasedOnRemoteAsset();
    // The calendar is shown even when a day is to start at once: the day is selected on it first,
    // and a completed day simply stays there.
    manager.Show(DailyGameManager::CalendarScreenId, false, true);
    if (startDay.empty()) return;
    if (DailyCalendarScreen* shown = DailyCalendarScreen::Instance()) shown->SelectDay(startDay);
    // A day already completed is shown on the calendar, not played again.
    if (DailyCalendarScreen::SlotTypeOf(startDay) == CalendarDaySlotDisplayType::Completed) return;
    // The screen is shown before the day starts, so whatever the start sets off plays on a visible
    // screen.
    manager.Show(DailyGameManager::ScreenId, false, true);
    if (DailyGameManager* game = DailyGameManager::Instance()) game->StartDailyGame(startDay);
  };
  return screen;
}

void DailyGameScreen::Register(std::function<std::string()> startDay) {
  _startDay = std::move(startDay);
  SceneManager::Register(SceneName, [](Node& root) {
    // The day given at launch opens once; coming from the menu later opens the calendar.
    std::string day = _startDay ? _startDay() : std::string();
    _startDay = nullptr;
    Build(root, day);
  });
}

void DailyGameScreen::SetHomeScene(std::string sceneName) { _homeScene = std::move(sceneName); }

const std::string& DailyGameScreen::HomeScene() { return _homeScene; }

void DailyGameScreen::Open(const std::string& day) {
  // With an empty day the provider is left as it is. Once an earlier load has cleared it, the
  // builder gets an empty day and stops at the calendar.
  if (!day.empty()) _startDay = [day] { return day; };
  SceneManager::LoadScene(SceneName);
}

void DailyGameScreen::Awake() {
  _subscription = EventBus::Subscribe<DailyGameEvent>([this](const DailyGameEvent& event) { OnDailyGameEvent(event); });
  _stateSection = DailyStateDump::Register();
}

void DailyGameScreen::OnDestroy() {
  // The handler captures this component, so it must be removed before the component goes away.
  _subscription.Unsubscribe();
  // 0 stands for no registered section; resetting the id below keeps a second call from removing
  // it again.
  if (_stateSection != 0) StateDump::RemoveSection(_stateSection);
  _stateSection = 0;
  UIScreen::OnDestroy();
}

void DailyGameScreen::OnDailyGameEvent(const DailyGameEvent& event) {
  if (event.EventType != DailyGameEventType::GameStart || event.GameInstanceData == nullptr) return;
  if (std::optional<DateTime> date = DateUtil::Parse(event.DailyGameDayString, DateUtil::DayPattern)) {
    _dayText->SetText(LocalizationManager::GetDateTimeLocaleString(*date, DateTimeLocalizationStringOutputType::DayAndMonth));
  }
  // A resumed day gets its label but no animation, and TargetAnimationCompleted is not raised from
  // here for it.
  if (!event.NewGame) return;
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  // With nothing to play, the end event is raised at once, so a listener waiting for it still goes
  // on.
  if (animations == nullptr) {
    DailyGameEvent::Trigger(DailyGameEventType::TargetAnimationCompleted);
    return;
  }
  DailyTargetShowingData data;
  data.TargetScore = event.GameInstanceData->GetTargetScore();
  BlockInstanceManager* blocks = BlockInstanceManager::Instance();
  // The score goes in separately above; this loop adds a picture and the required amount for each
  // block target whose block is known, and passes over the rest.
  for (const LevelTargetInfo& target : event.GameInstanceData->TargetInfo) {
    if (target.Type != LevelTargetType::Block || blocks == nullptr) continue;
    if (std::shared_ptr<BlockSO> block = blocks->GetBlockSO(target.CollectBlockId)) {
      data.Blocks.emplace_back(BlockPictures::Ensure(*block).Normal, target.AmountRequire);
    }
  }
  animations->Play("DailyTargetShowing", {data, _scoreBoard->GetTargetScoreTransform(), &_blockBoard->GetNode()},
                   animations->DailyGameAnimationContainerTop(),
                   [] { DailyGameEvent::Trigger(DailyGameEventType::TargetAnimationCompleted); });
}

void DailyGameScreen::MakeRoomForReplay(bool watching) {
  if (!_squat || _targets == nullptr) return;
  auto* rect = _targets->GetComponent<RectTransform>();
  if (rect == nullptr) return;
  // 0.66 of 150 tall: under the panel the squat layout leaves about a hundred units.
  if (watching) {
    rect->Place({0.5f, 0}, {560, 150}, {0, 54});
  } else {
    // Repeats the placement Build gives the targets on a squat screen; the two must be changed
    // together.
    rect->Place({0.5f, 1}, {560, 150}, {0, -66});
  }
}

// A board that is not set counts as still, so the answer is false before Build has filled in both.
bool DailyGameScreen::IsTargetAnimationPlaying() const {
  if (_scoreBoard != nullptr && _scoreBoard->IsProgressAnimating()) return true;
  return _blockBoard != nullptr && _blockBoard->IsAnyAnimationPlaying();
}

// Null entries are dropped. With no piece left the callback runs before this returns; otherwise it
// runs when the slide ends.
void DailyGameScreen::PlayPiecesInPanelAnimation(const std::vector<PieceInstance*>& pieces, std::function<void()> callback) {
  std::vector<PieceInstance*> present;
  for (PieceInstance* piece : pieces) {
    if (piece != nullptr) present.push_back(piece);
  }
  if (present.empty()) {
    if (callback) callback();
    return;
  }
  // The pieces live in world space: 470 units of the 720-wide layout, in world units.
  const float distance = PanelSlideDistance / Canvas::ReferenceWidth * BoardLayout::FitWidth;
  // Shared so that copies of the completion lambda refer to one function object instead of copying
  // what it captured.
  auto done = std::make_shared<std::function<void()>>(std::move(callback));
  Sequence slide = Sequence::Create();
  for (PieceInstance* piece : present) {
    Node* node = &piece->GetNode();
    // The present position is taken as the end of the slide, so the pieces must already rest in
    // their places when this is called. It has to be read before the shift below.
    const Vector3 home = node->LocalPosition();
    node->SetLocalPosition({home.x - distance, home.y, home.z});
    // Joined tweens run side by side, so three pieces still take one second together.
    slide.Join(Tween::LocalMove(node, home, 1.0f).SetEase(Ease::OutCirc));
  }
  slide.OnComplete([done] {
    if (*done) (*done)();
  });
}
