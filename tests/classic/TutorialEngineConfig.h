// The play engine's configuration as the classic flow gives it while the tutorial runs: the
// shared board layout, the game record, no generator refills (a test adds one if it needs it).
#pragma once

#include "engine/BoardLayout.h"
#include "engine/PlayEngineConfig.h"

inline PlayEngineConfig TutorialEngineConfig(const BoardLayout& layout, GameInstanceData* game) {
  PlayEngineConfig config;
  config.Board = layout.Board;
  config.StackContainer = layout.StackContainer;
  config.StackRender = layout.StackRender;
  config.PieceContainerList = layout.PieceContainerList;
  config.GameInstanceData = game;
  config.UsePieceGenerator = false;
  return config;
}
