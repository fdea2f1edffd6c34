// ClassicTutorialEvent: what the classic tutorial tells the game and its popup — a step started or
// ended, or the whole tutorial is finished — with the step index and, for a step's hand, where the
// hand starts and ends (world positions; zero when not given).
#pragma once

#include "runtime/Math.h"

#include <cstdint>

enum class ClassicTutorialEventType : int32_t { TutorialStart = 0, TutorialEnd = 1, AllTutorialFinished = 2 };

struct ClassicTutorialEvent {
  ClassicTutorialEventType TutorialEventType = ClassicTutorialEventType::TutorialStart;
  int32_t TutorialIndex = 0;
  Vector3 HandStartPos{};
  Vector3 HandEndPos{};
  static void Trigger(ClassicTutorialEventType type, int32_t index);
  static void Trigger(ClassicTutorialEventType type, int32_t index, Vector3 handStartPos, Vector3 handEndPos);
};
