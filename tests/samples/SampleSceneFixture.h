// The runtime tour loaded as the active scene on the reference screen, after `frames` frames.
#pragma once

#include "runtime/Screen.h"
#include "samples/SampleScene.h"
#include "support/TestSupport.h"

template <int frames>
class SampleSceneFixture : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Screen::Reset();
    SampleScene::Register();
    ASSERT_TRUE(SceneManager::LoadSceneNow(SampleScene::SceneName));
    Step(frames);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    Screen::Reset();
  }
};
