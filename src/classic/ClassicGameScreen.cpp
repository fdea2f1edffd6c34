#include "classic/ClassicGameScreen.h"

#include "classic/ClassicCurrentScoreDisplay.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicReplayViewer.h"
#include "classic/ClassicScoreRecordsDisplay.h"
#include "classic/ClassicTutorialManager.h"
#include "classic/ClassicTutorialPopup.h"
#include "classic/TreasureBox.h"
#include "classic/GameOverPopup.h"
#include "classic/PlayCodePopup.h"
#include "classic/SecondChancePopup.h"
#include "engine/BlockColors.h"
#include "engine/BoardDriver.h"
#include "engine/BoardInstance.h"
#include "engine/BoardLayout.h"
#include "engine/PlayEngine.h"
#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"
#include "runtime/StateDump.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/AdsLoadingPopup.h"
#include "ui/popups/CommonTextPopup.h"
#include "ui/popups/ConfirmationPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/StatisticsPopup.h"
#include "ui/popups/RatePopup.h"
#include "ui/popups/SettingPopup.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"
#include "ui/screens/ProgressBar.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>

namespace {
// Canvas units the top bar (gold, records, settings) takes from the top.
constexpr float TopBarHeight = 140;

// The gold balance: a pill with the coin icon (where flying coins land) and the number.
CurrencyAccountDisplayWidget* BuildGoldWidget(Node* parent) {
  Node* node = UITheme::UiNode(parent, "GoldBalance", {0, 1}, {180, 64}, {112, -62});
  UITheme::Panel(node, UITheme::BackgroundDeep, 1.4f)->SetRaycastTarget(false);
  Image* icon = UITheme::Icon(node, "Icon", "icon_coin", {0, 0.5f}, 56, {32, 0});
  Text* amount = UITheme::Label(node, "Amount", "0", {0, 0.5f}, {112, 52}, {118, 0}, UITheme::HeadingSize,
                                UITheme::Gold, TextAlign::MiddleLeft, true);
  amount->SetShadow({true, Color(0, 0, 0, 0.4f), {0, -3}});
  return node->AddComponent<CurrencyAccountDisplayWidget>(CurrencyType::GoldCoin, icon, amount);
}

// A small padlock over the stack slot, shown while the tutorial keeps the stack closed.
Node* BuildStackLock(Node* stackRender) {
  Node* lock = stackRender->CreateChild("StackLock");
  lock->SetLocalPosition({0, 0, 0});
  auto* sprite = lock->AddComponent<Sprite>("icon_lock");
  sprite->SetSize({1.3f, 1.3f});
  sprite->SetSortingOrder(-3);
  lock->SetActive(false);
  return lock;
}
}  // namespace

void ClassicGameScreen::OpenSettings() {
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr) return;
  // The game waits while the settings are open, however they close.
  PlayEngine* engine = PlayEngine::Instance();
  const bool wasPlaying = engine != nullptr && engine->IsPlaying();
  if (wasPlaying) engine->PausePlaying();
  PopupData buttons = {SettingPopup::ButtonType::RATE, SettingPopup::ButtonType::REPLAY,
                       SettingPopup::ButtonType::HOME};
  popups->Show(PopupName::SETTING, &buttons, [wasPlaying](bool, const PopupData*) {
    PlayEngine* engine = PlayEngine::Instance();
    if (wasPlaying && engine != nullptr && !engine->IsPlaying()) engine->ResumePlaying();
  });
}

ClassicGameScreen* ClassicGameScreen::Build(Node& root) {
  UITheme::EnsurePictures();
  PictureLibrary::AddGenerated();
  if (App::Exists()) TweenManager::Install(App::Current());

  BoardLayout layout = BoardLayout::Build(root);
  Node* stackLock = BuildStackLock(layout.StackRender);

  // The celebrations' layers and the block-destroy container.
  TweenAnimationManager::Create(&root);

  Node* canvas = root.CreateChild("ScreenCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(0);
  canvas->AddComponent<RectTransform>();
  Node* screenNode = UITheme::StretchNode(canvas, "ClassicGameScreen");
  auto* screen = screenNode->AddComponent<ClassicGameScreen>();
  screen->id = ScreenId;
  screen->_stackLock = stackLock;
  screen->_stateSection = StateDump::AddSection("board", [] { return BoardDriver::StateJson(); });

  // The header: score and records in the middle; gold on the left, settings on the right.
  // Placed by the layout's column so they follow the screen's shape: the record board in the top
  // bar, the current score in the band above the board frame (in the top bar beside the records
  // when a squat screen leaves no band), the award bar in the gap between board and panel.
  const float canvasHeight = Canvas::Size().y;
  const float boardTopAt = layout.ScreenFractionOf(layout.Place.BoardY + BoardLayout::FrameSize / 2);
  const float boardBottomAt = layout.ScreenFractionOf(layout.Place.BoardY - BoardLayout::FrameSize / 2);
  const float panelTopAt = layout.ScreenFractionOf(layout.Place.PanelY + BoardLayout::SlotSize / 2);
  const float scoreBand = (1 - boardTopAt) * canvasHeight - TopBarHeight;
  const bool squat = scoreBand < 110;
  Node* header = UITheme::StretchNode(screenNode, "ClassicGameHeader");
  screen->_header = header;
  Node* records = UITheme::UiNode(header, "RecordArea", {0.5f, 1}, {390, 132}, {squat ? -60.0f : 0.0f, -72});
  records->SetLocalScale({squat ? 0.68f : 0.8f, squat ? 0.68f : 0.8f, 1});
  ClassicScoreRecordsDisplay::Create(records);
  Node* scoreArea = squat ? UITheme::UiNode(header, "ScoreArea", {0.5f, 1}, {420, 110}, {165, -70})
                          : UITheme::UiNode(header, "ScoreArea", {0.5f, boardTopAt}, {420, 110}, {0, scoreBand / 2});
  if (squat) scoreArea->SetLocalScale({0.62f, 0.62f, 1});
  ClassicCurrentScoreDisplay* scoreDisplay = ClassicCurrentScoreDisplay::Create(scoreArea);

  // The award bar with the treasure box at its end, sized to the gap.
  const float gap = (boardBottomAt - panelTopAt) * canvasHeight;
  const float fit = std::clamp(gap / 120.0f, 0.4f, 1.0f);
  Node* award = UITheme::UiNode(screenNode, "AwardArea", {0.5f, boardBottomAt}, {600, 64}, {0, -gap / 2});
  ProgressBar* bar = ProgressBar::Create(award, {470, 30 * fit});
  bar->GetNode().GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {470, 30 * fit}, {-55, 0});
  TreasureBox* box = TreasureBox::Create(award);
  box->GetNode().GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {130, 120}, {235, 4 * fit});
  box->GetNode().SetLocalScale({0.75f * fit, 0.75f * fit, 1});
  // Gold and settings belong to the header, so the tutorial's card has the top to itself.
  CurrencyAccountDisplayWidget* gold = BuildGoldWidget(header);
  box->SetFlyTo(TreasureType::ClassicModeScore, scoreArea);
  box->SetFlyTo(TreasureType::GoldCoin, gold->IconNode());
  Node* settings = UITheme::MakeIconButton(header, "SettingButton", "icon_gear", ButtonStyle::Secondary, {1, 1}, 84,
                                           {-62, -62});
  if (auto* button = settings->GetComponent<UIButton>()) button->AddListener([] { OpenSettings(); });

  // The manager lives on the screen, so the widgets above are its children.
  auto* manager = screenNode->AddComponent<ClassicGameManager>();
  manager->BoardNode = layout.Board;
  manager->StackContainer = layout.StackContainer;
  manager->StackRender = layout.StackRender;
  manager->PieceContainerList = layout.PieceContainerList;
  screen->_manager = manager;

  Node* services = root.CreateChild("SceneServices");
  Node* layer = UITheme::CreatePopupLayer(&root);

  // The tutorial: a dark mask over the screen (below the popups), the lock, the header it hides.
  Node* mask = UITheme::StretchNode(screenNode, "TutorialBlockMask");
  mask->AddComponent<Image>()->SetColor(Color(0.02f, 0.03f, 0.08f, 0.45f));
  mask->GetComponent<Image>()->SetRaycastTarget(false);
  mask->SetActive(false);
  auto* tutorial = services->CreateChild("ClassicTutorialManager")->AddComponent<ClassicTutorialManager>();
  tutorial->classicGameHeader = header;
  tutorial->blockMask = mask;
  tutorial->stackLockIcon = stackLock;
  tutorial->pieceContainerList = layout.PieceContainerList;
  // Watching a finished game: over everything of the screen, under the popups.
  ClassicReplayViewer::Create(screenNode, {layout.Board != nullptr ? layout.Board->GetComponent<BoardInstance>() : nullptr,
                                           layout.PieceContainerList, layout.StackContainer, scoreDisplay});
  auto* popups = services->CreateChild("PopupManager")->AddComponent<PopupManager>();
  // The tutorial's card sits just above the board, its tail pointing at it, on any screen shape
  // (never above the top of the screen on squat ones).
  ClassicTutorialPopup* tutorialPopup = ClassicTutorialPopup::Create(layer);
  tutorialPopup->PlaceAboveBoard((1 - boardTopAt) * canvasHeight);
  GameOverPopup* gameOver = GameOverPopup::Create(layer);
  gameOver->onReplay = [] {
    if (ClassicGameManager* game = ClassicGameManager::Instance()) game->RestartClassicGame();
  };
  gameOver->onWatch = []() -> std::string {
    ClassicReplayViewer* viewer = ClassicReplayViewer::Instance();
    ClassicGameManager* manager = ClassicGameManager::Instance();
    const GameInstanceData* ended = manager != nullptr ? manager->CurrentGame() : nullptr;
    // The game just finished is the newest one kept, unless keeping it failed: then an older
    // game must not be shown in its place.
    const std::vector<ClassicFinishedGame> kept = ClassicReplayViewer::GamesNewestFirst();
    if (viewer == nullptr || ended == nullptr || kept.empty() || kept.front().GameCode != ended->GameCode.value_or("") ||
        kept.front().Placements != ended->PiecePlaceCount) {
      return UITheme::Localized("Replay.CANNOT_WATCH");
    }
    return viewer->Watch(0);
  };
  SettingPopup* settingPopup = SettingPopup::Create(layer);
  // Only a game on screen has a code to show; the menu's settings show none.
  settingPopup->gameCode = [] {
    ClassicGameManager* game = ClassicGameManager::Instance();
    ScreenManager* screens = ScreenManager::Instance();
    const bool onGame = screens == nullptr || screens->CurrentScreenId() == ScreenId;
    return game != nullptr && game->IsRunning() && onGame ? game->CurrentGameCode() : std::string();
  };
  settingPopup->onBlockLookChanged = [](bool colourful) { BlockColors::SetColourful(colourful, &SceneManager::ActiveRoot()); };
  settingPopup->onPlaySettingsChanged = [] { BoardLayout::ApplySettings(SceneManager::ActiveRoot()); };
  PlayCodePopup* playCode = PlayCodePopup::Create(layer);
  playCode->onSubmit = [](const std::string& code) -> std::string {
    ClassicGameManager* game = ClassicGameManager::Instance();
    if (game == nullptr) return UITheme::Localized("GameCode.ERROR_UNAVAILABLE");
    // Checked first, so a refused code leaves the player where they were.
    ClassicGameCode parsed;
    const std::string version = ClassicGameManager::RunningContentVersion();
    ClassicGameCode::ParseResult read = ClassicGameCode::Parse(code, version, parsed);
    if (!read.IsOk()) return ClassicGameCode::Message(read, version);
    if (ScreenManager* screens = ScreenManager::Instance()) screens->Show(ScreenId);
    return game->StartCodeGame(code);
  };
  popups->popupInfos = {{PopupName::CONFIRMATION, ConfirmationPopup::Create(layer)},
                        {PopupName::SECOND_CHANCE_CONTINUE, SecondChancePopup::Create(layer)},
                        {PopupName::GAME_OVER, gameOver},
                        {PopupName::TUTORIAL, tutorialPopup},
                        {PopupName::NO_PLACE_FOR_MORE_PIECES, CommonTextPopup::Create(layer, "Common.NO_SPACE")},
                        {PopupName::ADS_LOADING, AdsLoadingPopup::Create(layer)},
                        {PopupName::SETTING, settingPopup},
                        {PopupName::PLAY_CODE, playCode},
                        {PopupName::RATE, RatePopup::Create(layer)},
                        {PopupName::STATISTICS, StatisticsPopup::Create(layer)}};

  auto* screens = services->CreateChild("ScreenManager")->AddComponent<ScreenManager>();
  screens->screens = {screen};
  screens->homeScreenId = ScreenId;
  screens->FirstScreenRule = [](ScreenManager& manager) {
    manager.Show(ScreenId, false, true);
    if (ClassicGameManager* game = ClassicGameManager::Instance()) game->StartClassicGame();
  };
  return screen;
}

void ClassicGameScreen::OnDestroy() {
  if (_stateSection != 0) StateDump::RemoveSection(_stateSection);
  _stateSection = 0;
  UIScreen::OnDestroy();
}
