// Remote values for a test, as a fetched document: writes `json` to `dir`, points the settings at
// it (file://), starts a RemoteConfigManager under `parent` and runs frames until the fetch has
// answered. Header only, for the test programs that link services.
#pragma once

#include "runtime/Node.h"
#include "services/RemoteConfigManager.h"
#include "services/ServiceSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

inline RemoteConfigManager* UseRemoteConfigDocument(Node& parent, const std::filesystem::path& dir,
                                                    const std::string& json, const std::function<void()>& step) {
  WriteFileText(dir / "remote.json", json);
  ServiceSettings settings;
  settings.RemoteConfigUrl = "file://" + (dir / "remote.json").string();
  ServiceSettings::SetCurrent(settings);
  auto* config = parent.CreateChild("Remote")->AddComponent<RemoteConfigManager>();
  config->StartRoutine(config->Initialize());
  auto start = std::chrono::steady_clock::now();
  while (config->GetLastFetchStatus() == LastFetchStatus::Pending &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    step();
  }
  EXPECT_EQ(config->GetLastFetchStatus(), LastFetchStatus::Success);
  return config;
}
