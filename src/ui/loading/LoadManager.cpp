/*
 * Builds the loading scene and carries start-up from the logo to the first playable screen.
 * LoadRoutine runs its steps in order up to the pre-download, and from there LoadRemoteEvent
 * decides: OnLoadRemoteEvent shows the bar, starts the registry load or enters the next scene. The
 * subscription made in OnEnable therefore has to be in place before the routine triggers anything.
 * LoadingProgress hears the same events and draws them, while the manager only shows or hides its
 * node. Success, failure and a loaded registry all meet in LoadPlayScene, which acts once per
 * manager.
 */
#include "ui/loading/LoadManager.h"

#include "content/ContentSettings.h"
#include "content/LoadUtils.h"
#include "content/LocalizationManager.h"
#include "content/RemoteAssetDownloader.h"
#include "content/RemoteAssetManager.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "runtime/StateDump.h"
#include "runtime/Text.h"
#include "ui/loading/LoadingProgress.h"
#include "ui/theme/UITheme.h"

void LoadManager::Register(const std::string& contentFolder, FirstScreen firstScreen) {
  // The lambda outlives this call, so it owns the folder and the callback. It passes firstScreen
  // on by value without using it up, so the scene can be built again.
  SceneManager::Register(SceneName, [contentFolder, firstScreen = std::move(firstScreen)](Node& root) {
    BuildScene(root, contentFolder, firstScreen);
  });
}

void LoadManager::BuildScene(Node& root, const std::string& contentFolder, FirstScreen firstScreen) {
  UITheme::EnsurePictures();
  Node* canvas = root.CreateChild("LoadingCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(0);
  Node* background = UITheme::StretchNode(canvas, "Background");
  UITheme::Panel(background, UITheme::Background, 0);
  Image* logo = UITheme::Icon(canvas, "Logo", "icon_star", {0.5f, 0.6f}, 220, {0, 0});
  Text* title = UITheme::Label(canvas, "Title", UITheme::Localized("StringTable.GAME_TITLE"), {0.5f, 0.6f}, {640, 140},
                               {0, -190}, UITheme::DisplaySize * 1.3f, UITheme::OnColor, TextAlign::MiddleCenter, true);
  title->SetShadow({true, Color(0, 0, 0, 0.35f), {0, -6}});
  Node* progress = UITheme::UiNode(canvas, "Progress", {0.5f, 0.3f}, {520, 120});
  Node* track = UITheme::UiNode(progress, "Track", {0.5f, 1}, {520, 28}, {0, -14});
  UITheme::Panel(track, UITheme::BackgroundDeep);
  Node* fill = UITheme::StretchNode(track, "Fill", 4);
  Image* bar = UITheme::Panel(fill, UITheme::Primary);
  bar->SetType(ImageType::Filled);
  bar->SetFillMethod(FillMethod::Horizontal);
  bar->SetFillOrigin(FillOrigin::Left);
  bar->SetFillAmount(0);
  auto* widget = progress->AddComponent<LoadingProgress>();
  widget->_progressBar = bar;
  widget->_progressText = UITheme::Label(progress, "Status", "", {0.5f, 0}, {520, 60}, {0, 30}, UITheme::BodySize,
                                         UITheme::OnColor);
  // Stays hidden until HasUpdate arrives; a start that never raises it shows only the logo and
  // title.
  progress->SetActive(false);

  auto* manager = root.CreateChild("LoadManager")->AddComponent<LoadManager>();
  manager->_logo = logo ? &logo->GetNode() : nullptr;
  manager->_progress = progress;
  manager->_defaultContentUrl = ContentSettings::FileUrl(contentFolder);
  manager->_firstScreen = std::move(firstScreen);
}

// The progress value is the fill the bar is heading for, so it reads 1 as soon as EndLoadingAsset
// is handled, while the bar may still be moving. The progress and status keys are left out when
// the widget is missing, so a reader must not count on them.
nlohmann::json LoadManager::DescribeState() const {
  nlohmann::json state = {{"progressVisible", _progress != nullptr && _progress->IsActiveInHierarchy()},
                          {"enteringPlay", _enteringPlay}};
  if (_progress != nullptr) {
    if (auto* widget = _progress->GetComponent<LoadingProgress>()) {
      state["progress"] = widget->TargetFill();
      state["status"] = widget->_progressText != nullptr ? widget->_progressText->String() : "";
    }
  }
  return state;
}

void LoadManager::OnEnable() {
  // Scripts can tell the loading scene from the game and follow its bar.
  _stateSection = StateDump::AddSection("loading", [this] { return DescribeState(); });
  if (_logo != nullptr) {
    if (Image* image = _logo->GetComponent<Image>(); image != nullptr && !_logoAndroid.empty()) image->SetPicture(_logoAndroid);
  }
  _subscription = EventBus::Subscribe<LoadRemoteEvent>([this](const LoadRemoteEvent& event) { OnLoadRemoteEvent(event); });
}

// Undoes OnEnable. The event handler and the state section both capture this, so neither may stay
// registered once the manager is switched off.
void LoadManager::OnDisable() {
  _subscription.Unsubscribe();
  StateDump::RemoveSection(_stateSection);
  _stateSection = 0;
}

void LoadManager::Start() { StartRoutine(LoadRoutine()); }

Routine LoadManager::LoadRoutine() {
  Log::Info("[Load] Start");
  if (SceneManager::ActiveSceneName() != LevelEditorSceneName) {
    std::function<bool()> logoShown = [this] { return _logo == nullptr || _logo->IsActiveInHierarchy(); };
    // A missing logo counts as shown; otherwise this wait would never end.
    co_await WaitUntil(logoShown);
    Log::Info("[Load] Show logo");
  }
  RemoteAssetDownloader* downloader = RemoteAssetDownloader::Instance();
  ContentSettings settings = ContentSettings::FromCurrent(_defaultContentUrl);
  // False both without a downloader and when the downloader turns the settings down. The catalogue
  // start and the cache clearing are then skipped, but an existing downloader still runs
  // PreDownload.
  bool deliveryReady = downloader != nullptr && downloader->ContentDeliveryInitialize(settings);
  co_await WaitSeconds(0.1);
  if (_clearCachedCatalogs) {
    Log::Warning("[Load] Clear cached catalogs(Don't do this in production) ---------------------");
    // Has to come before StartCatalog, so the catalogue does not start on the cached copies this
    // switch is there to drop.
    LoadUtils::ClearCachedCatalogs(settings.CacheFolder);
  }
  Log::Info("[Load] Start initializing content catalog...");
  if (deliveryReady) downloader->StartCatalog();
  Log::Info("[Load] End initializing content catalog...");
  Log::Info("[Load] Start initializing Localization...");
  // The string tables are read when the services start; here the locale is settled for the run.
  if (!LocalizationManager::SelectLocale(LocalizationManager::SelectedLocale())) {
    // Reached when the selected locale is refused; the run then goes on in the default one.
    LocalizationManager::SelectLocale(LocalizationManager::DEFAULT_LOCALE);
  }
  Log::Info("[Load] End initializing Localization...");
  if (_clearRemoteAssetCache && deliveryReady) {
    Log::Warning("[Load] Clear cached remote asset(Don't do this in production)");
    downloader->ClearCache();
  }
  Log::Info("[Load] Check and start preloading --------------------------------------------------------");
  if (downloader != nullptr) {
    co_await downloader->PreDownload();
  } else {
    // With no downloader there is nobody to report an outcome. Raising the failure here leads
    // through RegisterLocalAssets to the play scene, so loading does not stop at the logo.
    LoadRemoteEvent::Trigger(LoadRemoteEventType::EndDownloadingFail);
  }
  Log::Info("[Load] End");
}

void LoadManager::OnLoadRemoteEvent(const LoadRemoteEvent& event) {
  switch (event.EventType) {
    case LoadRemoteEventType::HasUpdate:
      VisibleProgress(true);
      break;
    case LoadRemoteEventType::EndDownloadingSuccess:
      Log::Info("[Load] Start loading remote asset ---------------------------------------------------- ");
      if (RemoteAssetManager* registry = RemoteAssetManager::Instance()) {
        // The scene does not change yet: LoadPlayScene follows when EndLoadingAsset arrives.
        // Without a registry there is no such event to wait for, so the other branch enters at
        // once.
        StartRoutine(registry->LoadRemoteAsset());
      } else {
        LoadPlayScene();
      }
      break;
    case LoadRemoteEventType::EndDownloadingFail:
      // Without the download the built-in definitions still make the game playable.
      if (RemoteAssetManager* registry = RemoteAssetManager::Instance()) registry->RegisterLocalAssets();
      LoadPlayScene();
      break;
    case LoadRemoteEventType::EndLoadingAsset:
      LoadPlayScene();
      break;
    default:
      break;
  }
}

void LoadManager::LoadPlayScene() {
  // The flag is set before the scene is requested and is never cleared, so a second closing event,
  // say EndLoadingAsset after a failure, cannot request another scene.
  if (_enteringPlay) return;
  _enteringPlay = true;
  VisibleProgress(false);
  Log::Info("[Load] Entering Play scene -----------------------------------------------------------");
  // An unset callback and one that answers an empty name both end at PlaySceneName; any other
  // answer is loaded as it stands.
  std::string scene = _firstScreen ? _firstScreen() : std::string(PlaySceneName);
  SceneManager::LoadScene(scene.empty() ? std::string(PlaySceneName) : scene);
}

void LoadManager::VisibleProgress(bool visible) {
  if (_progress != nullptr) _progress->SetActive(visible);
}
