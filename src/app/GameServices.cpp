#include "app/GameServices.h"

#include "app/LocalPlatformServices.h"
#include "classic/ClassicDataManager.h"
#include "daily/DailyGameManager.h"
#include "content/ContentDefinitionLoader.h"
#include "content/LoadUtils.h"
#include "content/LocalizationManager.h"
#include "content/RemoteAssetDownloader.h"
#include "content/RemoteAssetManager.h"
#include "engine/EngineSound.h"
#include "runtime/AudioSource.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/SceneManager.h"
#include "runtime/SynthClips.h"
#include "runtime/platform/SdlSystem.h"
#include "services/AnalyticsManager.h"
#include "services/CurrencyManager.h"
#include "services/FirebaseManager.h"
#include "services/RemoteConfigManager.h"
#include "services/SystemManager.h"
#include "ui/sounds/SoundManager.h"

#include <filesystem>
#include <memory>

namespace {
// Scene data of the gold currency.
constexpr int GoldInitialAmount = 100;
constexpr int GoldUpperLimitAmount = 999999;
}  // namespace

Node* GameServices::Create(const std::string& contentFolder, const std::string& forcedLocale) {
  // Every scene draws with the generated pictures (blocks, icons, panels).
  PictureLibrary::AddGenerated();
  // Services that live through every scene: the definition registry and localisation.
  Node* services = SceneManager::PersistentRoot().CreateChild("Services");
  auto* registry = services->AddComponent<RemoteAssetManager>();
  // Fetches the catalogue's content for the loading scene and the download popup.
  services->AddComponent<RemoteAssetDownloader>();
  LoadUtils::SetApplicationVersion(TESSERA_VERSION);
  // Without its blocks, pieces and texts the game would show an empty, unplayable board.
  if (!ContentDefinitionLoader::LoadBuiltInDefinitions(contentFolder, *registry)) return nullptr;
  registry->RegisterLocalAssets();
  ContentDefinitionLoader::LoadDailyLevelGroups(contentFolder, *registry);

  std::filesystem::path strings = std::filesystem::path(contentFolder) / "strings";
  LocalizationManager::SetStringTablesFolder(strings);
  if (LocalizationManager::LoadStringTables(strings) == 0) {
    Log::Error("Content: no string tables in {}", strings.string());
    return nullptr;
  }
  services->AddComponent<LocalizationManager>();
  const std::string systemLanguage = SdlSystem::SystemLanguageCode();
  LocalizationManager::SetSystemLanguageCode(systemLanguage);
  LocalizationManager::ChooseStartLocale(forcedLocale, systemLanguage);

  services->AddComponent<FirebaseManager>();
  services->AddComponent<RemoteConfigManager>();
  services->AddComponent<AnalyticsManager>();
  services->AddComponent<SystemManager>();
  LocalPlatformServices::Install(services);

  // One sound service for every scene; it follows the player's mute settings, and the play
  // engine's one-shots go through it too.
  auto* sound = services->AddComponent<SoundManager>();
  sound->soundClipInfors = SoundManager::DefaultTable();
  if (sound->musicSource != nullptr) sound->musicSource->SetClip(SoundManager::DefaultMusic());
  // The gold wallet, with the scene's settings for the gold currency.
  auto gold = std::make_shared<CurrencySO>();
  gold->Type = CurrencyType::GoldCoin;
  gold->Icon = "icon_coin";
  gold->AccountInitialAmount = GoldInitialAmount;
  gold->AccountUpperLimitAmount = GoldUpperLimitAmount;
  services->AddComponent<CurrencyManager>(std::vector<std::shared_ptr<CurrencySO>>{gold});

  // Classic data before anything reads it: the save file exists, older records are imported once.
  ClassicDataManager::SetApplicationVersion(TESSERA_VERSION);
  DailyGameManager::SetApplicationVersion(TESSERA_VERSION);
  ClassicDataManager::Initialize();

  EngineSound::SetPlayer([](const std::string& clip, float volume) {
    SoundManager* manager = SoundManager::Instance();
    if (manager == nullptr) return;
    if (SynthClips::Has(clip)) {
      manager->SoundPlayOneShot(SynthClips::Get(clip), volume);
    } else {
      manager->SoundPlayOneShot(clip);
    }
  });
  return services;
}
