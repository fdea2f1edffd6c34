// DailyBlockCollectTargetBoard: the row of block-collection targets above the daily board, one
// DailyBlockCollectTarget per Block target of the record, in target order. Rebuilt on every
// GameStart (hidden for a level without Block targets); on a new start the block pictures stay
// hidden until the intro animation raises TargetAnimationCompleted, then they show and shine.
// Main thread.
#pragma once

#include "engine/LevelTargetInfo.h"
#include "runtime/Component.h"
#include "runtime/EventBus.h"

#include <map>
#include <string>
#include <vector>

class DailyBlockCollectTarget;
class Node;
struct DailyGameEvent;

class DailyBlockCollectTargetBoard : public Component {
 public:
  // Where flying copies are drawn.
  Node* flyLayer = nullptr;

  // The board (a row of 560 x 150) under `parent`.
  static DailyBlockCollectTargetBoard* Create(Node* parent);

  bool IsShowing() const;
  DailyBlockCollectTarget* GetChildComponetByBlockId(const std::string& blockId) const;
  // Whether any widget bounces or has a block in flight.
  bool IsAnyAnimationPlaying() const;
  const std::map<std::string, DailyBlockCollectTarget*>& Widgets() const { return _widgets; }
  // Rebuilds the row for these targets (hidden when none is a Block target), as GameStart does;
  // the replay viewer shows a kept day's targets with it.
  void ShowTargets(const std::vector<LevelTargetInfo>& targets, bool hideBlockImages);
  // The Block targets the widgets hold now, in their order.
  std::vector<LevelTargetInfo> Targets() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnDailyGameEvent(const DailyGameEvent& event);
  void Layout();

  Subscription _subscription;
  std::map<std::string, DailyBlockCollectTarget*> _widgets;
  std::vector<DailyBlockCollectTarget*> _order;
};
