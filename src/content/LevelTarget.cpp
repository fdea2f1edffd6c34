/*
 * Range-checks the integers behind a target's two enumerations: each must be 0 to 2. Type is
 * checked first, so only one fault is reported.
 */
#include "content/LevelTarget.h"

bool CheckLevelTargetKinds(LevelTargetType type, LevelEventType eventType, JsonReadContext& context) {
  int typeValue = static_cast<int>(type);
  if (typeValue < 0 || typeValue > 2) return context.FailAt("Type", "unknown target type " + std::to_string(typeValue));
  int eventValue = static_cast<int>(eventType);
  if (eventValue < 0 || eventValue > 2) {
    return context.FailAt("CollectEventType", "unknown event type " + std::to_string(eventValue));
  }
  return true;
}
