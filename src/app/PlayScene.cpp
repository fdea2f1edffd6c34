#include "app/PlayScene.h"

#include "app/InitializeManager.h"
#include "classic/AwardPopup.h"
#include "daily/AwardPopupDailyPage.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicGameScreen.h"
#include "daily/DailyMenuEntrance.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "services/PrivacyPolicy.h"
#include "services/ServiceSettings.h"
#include "ui/popups/ApplicationVersionUpdatePopup.h"
#include "ui/popups/DownloadContentPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ConsentScreen.h"
#include "ui/screens/MenuScreen.h"
#include "ui/screens/ScreenManager.h"

namespace {
void StartClassicGame() {
  if (ClassicGameManager* game = ClassicGameManager::Instance()) game->StartClassicGame();
}
}  // namespace

void PlayScene::Build(Node& root) {
  ClassicGameScreen* game = ClassicGameScreen::Build(root);
  Node* services = root.FindChild("SceneServices");
  Node* canvas = game->GetNode().Parent();
  Node* layer = root.FindChild("PopupLayer");
  Node* screensNode = services != nullptr ? services->FindChild("ScreenManager") : nullptr;
  Node* popupsNode = services != nullptr ? services->FindChild("PopupManager") : nullptr;
  auto* screens = screensNode != nullptr ? screensNode->GetComponent<ScreenManager>() : nullptr;
  auto* popups = popupsNode != nullptr ? popupsNode->GetComponent<PopupManager>() : nullptr;
  if (screens == nullptr || popups == nullptr || canvas == nullptr || layer == nullptr) {
    Log::Error("PlayScene: the classic scene has no screen or popup service");
    return;
  }

  // Over the game screen on its canvas: one screen shows at a time.
  MenuScreen* menu = MenuScreen::Create(canvas);
  menu->startClassicGame = &StartClassicGame;
  // The daily challenge is its own scene; the menu's panel opens it and its calendar comes back here.
  DailyMenuEntrance::Create(&menu->GetNode(), {0.5f, 0.322f});
  screens->screens.push_back(menu);
  screens->screens.push_back(ConsentScreen::Create(canvas));
  screens->homeScreenId = MenuScreen::ScreenId;
  // The records board's daily page is the daily mode's; the board itself is the classic mode's.
  AwardPopup* board = AwardPopup::Create(layer);
  AwardPopupDailyPage::Create(board->DailyPage());
  popups->popupInfos.push_back({PopupName::SCORE_BOARD, board});
  // Fetching missing content and asking for a newer game; the daily entrance opens them.
  popups->popupInfos.push_back({PopupName::DOWNLOAD_CONTENT, DownloadContentPopup::Create(layer)});
  popups->popupInfos.push_back({PopupName::APPLICATION_VERSION_UPDATE,
                                ApplicationVersionUpdatePopup::Create(layer, ServiceSettings::Current().StorePageUrl)});

  // The privacy gate and the start-up sequence; the sequence picks the screen once it is done.
  services->AddComponent<PrivacyPolicy>();
  auto* startup = services->AddComponent<InitializeManager>();
  startup->startClassicGame = &StartClassicGame;
  screens->FirstScreenRule = &InitializeManager::ApplyFirstScreenRule;
}

void PlayScene::Register() {
  SceneManager::Register(SceneName, [](Node& root) { Build(root); });
}
