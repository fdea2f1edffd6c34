// LoadManager: drives the loading scene — shows the logo, sets up the content delivery, starts
// the catalogue and the localisation, pre-downloads the "Preload" content, loads the registry and
// then enters the play scene (the first screen the app names). A failed pre-download still registers the built-in definitions
// first, so the game is playable offline. BuildScene makes the scene's objects (logo, progress
// widget, this manager).
#pragma once

#include "content/LoadRemoteEvent.h"
#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Routine.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

class Node;

class LoadManager : public Component {
 public:
  static constexpr const char* SceneName = "Loading";
  static constexpr const char* PlaySceneName = "Play";
  static constexpr const char* LevelEditorSceneName = "LevelEditor";

  Node* _logo = nullptr;
  Node* _progress = nullptr;
  std::string _logoAndroid = "icon_star";
  // Development switches; off in the game.
  bool _clearCachedCatalogs = false;
  bool _clearRemoteAssetCache = false;
  // The content address when the settings name none: the installed content pack.
  std::string _defaultContentUrl;

  // Names the scene entered as "Play"; asked when loading ends, so the app can choose then.
  using FirstScreen = std::function<std::string()>;

  // Registers the loading scene; the pack at `contentFolder` is the default content address and
  // `firstScreen` the scene it hands over to (PlaySceneName when empty).
  static void Register(const std::string& contentFolder, FirstScreen firstScreen = {});
  static void BuildScene(Node& root, const std::string& contentFolder, FirstScreen firstScreen = {});

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void LoadPlayScene();
  void VisibleProgress(bool visible);
  static bool IsLoadPlaySceneOnStartup() { return true; }

  Routine LoadRoutine();
  // The "loading" section of the state dump: progress shown, its fill target and text.
  nlohmann::json DescribeState() const;
  void OnLoadRemoteEvent(const LoadRemoteEvent& event);

 private:
  bool _enteringPlay = false;
  FirstScreen _firstScreen;
  uint64_t _stateSection = 0;
  Subscription _subscription;
};
