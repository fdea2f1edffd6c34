// The daily scene as the game builds it (DailyGameScreen), on the game's block and piece
// definitions and a December 2026 level group from tests/daily/fixtures (odd days: score 60 on a
// board with one row of seven stones; even days: collect one Drop block from a row of eight), the
// clock on 2026-12-24 10:00, analytics, and, when asked, rewarded ads on the local network.
#pragma once

#include "content/ContentDefinitionLoader.h"
#include "content/RemoteAssetManager.h"
#include "daily/DailyCalendarScreen.h"
#include "daily/DailyDataManager.h"
#include "daily/DailyGameManager.h"
#include "daily/DailyGameScreen.h"
#include "engine/BlockInstanceManager.h"
#include "engine/PieceInstanceManager.h"
#include "runtime/Clock.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/Node.h"
#include "services/AdmobInitEvent.h"
#include "services/AdmobManager.h"
#include "services/AnalyticsManager.h"
#include "services/LocalAdNetwork.h"
#include "services/RewardedAdController.h"
#include "support/TestSupport.h"
#include "ui/popups/PopupManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

class DailySceneTest : public RuntimeTest {
 protected:
  static constexpr const char* Today = "2026-12-24";

  void SetUp() override {
    RuntimeTest::SetUp();
    MainThreadQueue::Install();
    Clock::Set(At(2026, 12, 24, 10));
    Node* managers = Root().CreateChild("Managers");
    _registry = managers->AddComponent<RemoteAssetManager>();
    ASSERT_TRUE(ContentDefinitionLoader::LoadBuiltInDefinitions(std::string(TESSERA_SOURCE_DIR) + "/content", *_registry));
    _registry->RegisterLocalAssets();
    managers->AddComponent<BlockInstanceManager>()->Initialize();
    managers->AddComponent<PieceInstanceManager>();
    managers->AddComponent<AnalyticsManager>();
    DailyGameManager::SetApplicationVersion("test");
  }
  void TearDown() override {
    AdNetwork::SetCurrent(nullptr);
    RuntimeTest::TearDown();
    MainThreadQueue::Clear();
  }

  // The fixture group, each level passed through `edit` (day number, level JSON) first.
  void RegisterGroup(const std::function<void(int, nlohmann::json&)>& edit = {}) {
    nlohmann::json group =
        nlohmann::json::parse(ReadFileText(std::string(TESSERA_SOURCE_DIR) + "/tests/daily/fixtures/2026-12.json"));
    if (edit) {
      for (size_t i = 0; i < group["Levels"].size(); ++i) edit(static_cast<int>(i) + 1, group["Levels"][i]);
    }
    ASSERT_TRUE(_registry->LoadDailyLevelGroup(group.dump()));
  }

  void StartAds() {
    Node* node = Root().CreateChild("Ads");
    _network = node->AddComponent<LocalAdNetwork>(LocalAdSettings{});
    AdNetwork::SetCurrent(_network);
    node->AddComponent<AdmobManager>();
    node->AddComponent<RewardedAdController>();
    AdmobInitEvent::Trigger();
    Step(40);
  }

  // The scene on its calendar; with a day, that day is started at once.
  void BuildScene(const std::string& startDay = "") {
    _screen = DailyGameScreen::Build(Root(), startDay);
    Step(3);
    _manager = _screen->Manager();
    _calendar = DailyCalendarScreen::Instance();
    ASSERT_NE(_calendar, nullptr);
  }

  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
  bool PopupShowing(PopupName name) { return PopupManager::Instance()->IsShowing(name); }

  RemoteAssetManager* _registry = nullptr;
  LocalAdNetwork* _network = nullptr;
  DailyGameScreen* _screen = nullptr;
  DailyGameManager* _manager = nullptr;
  DailyCalendarScreen* _calendar = nullptr;
};
