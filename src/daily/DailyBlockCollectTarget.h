// DailyBlockCollectTarget: one block-collection target above the daily board — the block's
// picture, how many are still missing, a finished mark once reached. It keeps its own copy of the
// target and counts a block when its flying copy arrives: on a Collect block animation of its
// block id it flies a picture of the block from the board along a curved path into itself
// (grow, hold, swing out towards its edge of the screen and shoot in, 0.6 s), calling the
// animation's start and finish notifications so the daily flow can wait for it, then bounces.
// Main thread; its tweens die with its node.
#pragma once

#include "engine/LevelTargetInfo.h"
#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Sequence.h"

#include <map>
#include <string>

class Image;
class Node;
class Text;
struct BlockAnimationEvent;

class DailyBlockCollectTarget : public Component {
 public:
  Image* BlockImage = nullptr;
  Node* finishedMark = nullptr;
  Text* remainingCountText = nullptr;
  Node* maskImage = nullptr;
  std::string bounceSound = "block_place";
  std::string flyingSound = "whoosh";
  // Where flying copies are drawn (an overlay canvas node); the widget's parent when unset.
  Node* flyLayer = nullptr;

  // A widget of 120 x 140 under `parent`.
  static DailyBlockCollectTarget* Create(Node* parent);

  void Setup(const LevelTargetInfo& levelTargetInfo, bool hideBlockImage);
  void PlayShiningAnimation();
  bool IsAnimationPlaying() const;
  const std::string& CurrentTargetBlockId() const { return _target.CollectBlockId; }
  const LevelTargetInfo& Target() const { return _target; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnBlockAnimationEvent(const BlockAnimationEvent& event);
  void ShowTarget(bool hideBlockImage, bool bounce);

  LevelTargetInfo _target;
  bool _hasTarget = false;
  Subscription _subscription;
  Sequence _bounce;
  Sequence _shine;
  std::map<uint64_t, Sequence> _flyIns;
  uint64_t _nextFly = 1;
};
