// ClassicUiTest: the fixture of the classic popups' and score widgets' tests — tweens stepped in
// the frame loop as in the game, the classic save file in the test's own folder, and no locale
// loaded, so every text reads as its key.
#pragma once

#include "content/LocalizationManager.h"
#include "runtime/SaveFile.h"
#include "runtime/TweenManager.h"
#include "support/TestSupport.h"

class ClassicUiTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    SaveFile::SetBaseFolder(_dir.Path());
    LocalizationManager::Reset();
  }
  void TearDown() override {
    LocalizationManager::Reset();
    TweenManager::Reset();
    RuntimeTest::TearDown();
  }
  // Frames of 1/60 s for about `seconds`.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60), 1.0 / 60.0); }

  TempDir _dir;
};
