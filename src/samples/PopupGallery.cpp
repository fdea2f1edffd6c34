/*
 * Sets up a scene of popups over a home screen and, when autoPlay is on, shows them and the
 * registered tween animations one after another. Build creates the services, screen, popup layer
 * and managers, then hands the popups to the gallery component in viewing order. Open picks sample
 * data by the popup's type and normally goes through PopupManager, while PlayAnimation goes
 * through TweenAnimationManager. Tour drives both by index with waits in real seconds, and closes
 * what it opened before moving on.
 */
#include "samples/PopupGallery.h"

#include "classic/GameOverPopup.h"
#include "content/ContentSettings.h"
#include "content/RemoteAssetDownloader.h"
#include "classic/SecondChancePopup.h"
#include "runtime/App.h"
#include "runtime/AudioClip.h"
#include "runtime/AudioSource.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"
#include "runtime/Time.h"
#include "runtime/TweenManager.h"
#include "samples/TweenAnimationSamples.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/ApplicationVersionUpdatePopup.h"
#include "ui/popups/CommonTextPopup.h"
#include "ui/popups/ConfirmationPopup.h"
#include "ui/popups/DownloadContentPopup.h"
#include "ui/popups/GoodJobPopup.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/TextBoxPopup.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/screens/UIScreen.h"
#include "ui/sounds/SoundManager.h"
#include "ui/theme/UITheme.h"

namespace {
// A stand-in home screen so the popups have something to sit over.
UIScreen* BuildHome(Node* canvas) {
  Node* node = UITheme::StretchNode(canvas, "GalleryHome");
  auto* screen = node->AddComponent<UIScreen>();
  // Must match the name that the FirstScreenRule in Build passes to Show.
  screen->id = "menu";
  auto* background = node->AddComponent<Image>();
  background->SetColor(UITheme::Background);
  // The background and the glow are only decoration, so both are kept out of pointer hits.
  background->SetRaycastTarget(false);
  Node* glow = UITheme::UiNode(node, "Glow", {0.5f, 0.72f}, {900, 900});
  auto* glowImage = glow->AddComponent<Image>("glow");
  glowImage->SetColor(Color::Hex(0x5B6CF0, 0.35f));
  glowImage->SetRaycastTarget(false);
  Text* title = UITheme::Label(node, "Title", UITheme::Localized("StringTable.GAME_TITLE"), {0.5f, 0.72f}, {640, 140},
                               {0, 0}, UITheme::DisplaySize * 1.3f, UITheme::OnColor, TextAlign::MiddleCenter, true);
  title->SetShadow({true, Color(0, 0, 0, 0.35f), {0, -6}});
  // A row of palette blocks under the title.
  const char* blocks[] = {"block_red", "block_orange", "block_yellow", "block_green", "block_blue", "block_purple"};
  // Subtracting 2.5 centres the six icons: the offsets run -200, -120, -40, 40, 120, 200. A
  // different number of blocks needs both the 6 and the 2.5 changed.
  for (int i = 0; i < 6; ++i) {
    UITheme::Icon(node, std::string("Block") + std::to_string(i), blocks[i], {0.5f, 0.62f}, 72,
                  {(static_cast<float>(i) - 2.5f) * 80.0f, 0});
  }
  UITheme::MakeButton(node, "PlayButton", UITheme::Localized("StringTable.COMMON_PLAY"), ButtonStyle::Primary,
                      {0.5f, 0.36f}, {420, 120}, {0, 0});
  // Shares the play button's anchor and sits 150 units below it.
  UITheme::MakeButton(node, "DailyButton", UITheme::Localized("Daily.DAILY_CHALLENGE"), ButtonStyle::Accent,
                      {0.5f, 0.36f}, {420, 110}, {0, -150});
  UITheme::MakeIconButton(node, "SettingButton", "icon_gear", ButtonStyle::Secondary, {1, 1}, 96, {-70, -70});
  return screen;
}
}  // namespace

void PopupGallery::Build(Node& root, const std::string& contentFolder) {
  // Comes ahead of BuildHome, which asks for pictures such as "glow" and "block_red" by name.
  UITheme::EnsurePictures();
  // The tween manager is installed into the running App, so this step is skipped when none exists.
  if (App::Exists()) TweenManager::Install(App::Current());

  Node* services = root.CreateChild("Services");
  // The game keeps one sound service across scenes; a gallery run on its own brings its own.
  if (SoundManager::Instance() == nullptr) {
    auto* sound = services->CreateChild("SoundManager")->AddComponent<SoundManager>();
    sound->soundClipInfors = SoundManager::DefaultTable();
    if (sound->musicSource != nullptr) sound->musicSource->SetClip(SoundManager::DefaultMusic());
  }

  Node* canvas = root.CreateChild("ScreenCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(0);
  UIScreen* home = BuildHome(canvas);
  auto* screens = services->CreateChild("ScreenManager")->AddComponent<ScreenManager>();
  // The list must contain the home screen before the rule below runs, since the rule asks for it
  // by id.
  screens->screens = {home};
  screens->FirstScreenRule = [](ScreenManager& manager) { manager.Show("menu", false, true); };

  Node* layer = UITheme::CreatePopupLayer(&root);
  auto* confirmation = ConfirmationPopup::Create(layer);
  auto* textBox = TextBoxPopup::Create(layer);
  auto* noPlace = CommonTextPopup::Create(layer, "Common.NO_SPACE");
  auto* goodJob = GoodJobPopup::Create(layer);
  auto* secondChance = SecondChancePopup::Create(layer);
  auto* gameOver = GameOverPopup::Create(layer);
  // The content popups fetch from the installed pack (or the content_base_url setting), as the
  // game would.
  ContentSettings content = ContentSettings::FromCurrent(contentFolder.empty() ? "" : ContentSettings::FileUrl(contentFolder));
  RemoteAssetDownloader* downloader = RemoteAssetDownloader::Instance();
  // The catalog is started only if a downloader exists, a base URL is set and initialization
  // accepts the settings. If one of these fails, the popups below are still created, so the
  // gallery can show them without content.
  if (downloader != nullptr && !content.BaseUrl.empty() && downloader->ContentDeliveryInitialize(content)) {
    downloader->StartCatalog();
  }
  auto* download = DownloadContentPopup::Create(layer);
  auto* appUpdate = ApplicationVersionUpdatePopup::Create(layer, content.StorePageUrl);
  // Nothing to restart here: replay only closes the result.
  gameOver->onReplay = [] {};
  auto* popupManager = services->CreateChild("PopupManager")->AddComponent<PopupManager>();
  // Links the names that Open uses to the popups made above. The good-job popup has no entry, so
  // Open shows it directly instead of through the manager.
  popupManager->popupInfos = {{PopupName::CONFIRMATION, confirmation},
                              {PopupName::COMMON_TEXT_BOX, textBox},
                              {PopupName::NO_PLACE_FOR_MORE_PIECES, noPlace},
                              {PopupName::SECOND_CHANCE_CONTINUE, secondChance},
                              {PopupName::GAME_OVER, gameOver},
                              {PopupName::DOWNLOAD_CONTENT, download},
                              {PopupName::APPLICATION_VERSION_UPDATE, appUpdate}};

  TweenAnimationManager::Create(&root);

  auto* gallery = root.CreateChild("PopupGallery")->AddComponent<PopupGallery>();
  // This order is the order of the tour and gives the indices that Open takes; it differs from the
  // order of creation.
  gallery->popups = {confirmation, textBox, noPlace, goodJob, download, appUpdate, secondChance, gameOver};
}

// The folder is captured by value because the scene is built later, possibly after the caller's
// string is gone.
void PopupGallery::Register(const std::string& contentFolder) {
  SceneManager::Register(SceneName, [contentFolder](Node& root) { Build(root, contentFolder); });
}

// An index past the end or a null entry is ignored. The popup's type decides the branch, since
// some popups need data of their own. Without a PopupManager the four typed branches do nothing,
// while the other popups are still shown directly by the last branch.
void PopupGallery::Open(size_t index) {
  if (index >= popups.size() || popups[index] == nullptr) return;
  Popup* popup = popups[index];
  PopupManager* manager = PopupManager::Instance();
  PopupName name{};
  if (auto* confirmation = dynamic_cast<ConfirmationPopup*>(popup); confirmation != nullptr) {
    // The retry texts stand in for what a game would pass; title first, then content.
    PopupData data{UITheme::Localized("Confirmation.RETRY_TITLE"), UITheme::Localized("Confirmation.RETRY_CONTENT")};
    if (manager != nullptr) manager->Show(PopupName::CONFIRMATION, &data);
  } else if (auto* textBox = dynamic_cast<TextBoxPopup*>(popup); textBox != nullptr) {
    PopupData data{UITheme::Localized("Leaderboard.NETWORK_ERROR_TITLE"),
                   UITheme::Localized("Leaderboard.NETWORK_ERROR_CONTENT")};
    if (manager != nullptr) manager->Show(PopupName::COMMON_TEXT_BOX, &data);
  } else if (dynamic_cast<SecondChancePopup*>(popup) != nullptr) {
    // Gold affordable, the video not ready and shown disabled with its hint.
    SecondChancePopupInData offer;
    offer.GoldButtonInteractable = true;
    offer.ReviveGoldCost = 10;
    offer.HideInvalidAdsButton = false;
    PopupData data{offer};
    if (manager != nullptr) manager->Show(PopupName::SECOND_CHANCE_CONTINUE, &data);
  } else if (dynamic_cast<GameOverPopup*>(popup) != nullptr) {
    // A fair-deals game with a hint: the bottom row lacked two tiles, and a domino there would
    // have cleared it where the player's single did not.
    ClassicHindsight::Hint hint;
    hint.Found = true;
    // Shifts bind tighter than |, so the bracket is a mask of bits 8 and 9, and ~ takes both out
    // of row 0. Adding Ghost (bits 8 and 9) fills the row again, while adding Played (bit 9) still
    // leaves bit 8 open, which is the difference the hint shows.
    hint.Board = board_bits::RowMask(0) & ~(board_bits::One << 8 | board_bits::One << 9);
    hint.Played = board_bits::One << 9;
    hint.Ghost = board_bits::One << 8 | board_bits::One << 9;
    PopupData data{int32_t{2480}, int32_t{2480}, ScoreRecordType::BEST_WEEK, int32_t{312}, true,
                   std::optional<ClassicHindsight::Hint>(hint)};
    if (manager != nullptr) manager->Show(PopupName::GAME_OVER, &data);
  } else if (manager != nullptr && manager->FindPopupName(popup, name)) {
    // Registered popups without a branch of their own get the standing time as their only data,
    // the same time that Tour leaves them open.
    PopupData data{standSeconds};
    manager->Show(name, &data);
  } else {
    popup->Show();
  }
}

// Returns a copy of the ids in the manager's order, so a position in this list is the index
// PlayAnimation expects. Without a manager the list is empty.
std::vector<std::string> PopupGallery::AnimationIds() const {
  std::vector<std::string> ids;
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    for (const AnimationInfo& info : animations->animationInfos) ids.push_back(info.animationId);
  }
  return ids;
}

// Answers false when there is no manager, the index is past the end, or Play returns null; Tour
// uses that to skip the entry.
bool PopupGallery::PlayAnimation(size_t index) {
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  std::vector<std::string> ids = AnimationIds();
  if (animations == nullptr || index >= ids.size()) return false;
  // The id is used twice: it names the animation and also selects the sample input made for it.
  return animations->Play(ids[index], TweenAnimationSamples::Sample(ids[index])) != nullptr;
}

void PopupGallery::Start() {
  // With autoPlay off nothing opens by itself, and Open and PlayAnimation are left to callers.
  if (autoPlay) StartRoutine(Tour());
}

// A coroutine that repeats one pass, popups first and then animations, for as long as there is
// something to show. It works on the gallery's own lists, so the component has to outlive it.
Routine PopupGallery::Tour() {
  co_await WaitRealSeconds(0.5f);
  for (;;) {
    for (size_t index = 0; index < popups.size(); ++index) {
      Open(index);
      // The game-over result stands until its replay button has popped in.
      const bool result = dynamic_cast<GameOverPopup*>(popups[index]) != nullptr;
      co_await WaitRealSeconds(result ? resultStandSeconds : standSeconds);
      Popup* popup = popups[index];
      // The popup may have closed during the wait, and then there is nothing left to press.
      if (popup != nullptr && popup->isShowing) {
        // Close through the popup's own first button, as a player would.
        Button* button = popup->GetNode().GetComponentInChildren<Button>();
        // Hide is the fallback for a popup that has no button or whose button does not accept the
        // click, so that it does not stay up under the next one.
        if (button == nullptr || !button->Click()) popup->Hide(false);
      }
      // The popup's own animation time is added to the gap so that it can finish closing before
      // the next one opens. A null entry waits for the gap alone.
      co_await WaitRealSeconds(popup != nullptr ? popup->animDuration + gapSeconds : gapSeconds);
    }
    // Read again on each pass, so animations added or removed since the last pass are taken into
    // account.
    const std::vector<std::string> ids = AnimationIds();
    for (size_t index = 0; index < ids.size(); ++index) {
      if (!PlayAnimation(index)) continue;
      const std::string id = ids[index];
      // The deadline is fixed when the animation starts and caps the wait for one that would not
      // end by itself.
      const double until = Time::RealTime() + animationSeconds;
      // Named, not a temporary: g++ 12 destroys temporaries with non-trivial captures twice
      // when they sit inside a co_await expression.
      std::function<bool()> ended = [id, until] {
        TweenAnimationManager* animations = TweenAnimationManager::Instance();
        // The wait ends when the manager is gone, the animation has stopped or the deadline is
        // reached, whichever comes first. The manager is fetched at every check because it may
        // disappear while the coroutine is suspended.
        return animations == nullptr || !animations->IsAnimationPlaying(id) || Time::RealTime() >= until;
      };
      co_await WaitUntil(ended);
      // Looping ones (the hand hint, halos) end here.
      if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) animations->Destroy(id);
      co_await WaitRealSeconds(gapSeconds);
    }
    // With both lists empty a pass contains no co_await, so the loop would spin without ever
    // giving control back; the routine ends instead.
    if (popups.empty() && ids.empty()) co_return;
  }
}
