// StreakTweenAnimation ("Streak"): the streak celebration both modes queue while placements keep
// clearing lines. In-data: [0] streak count (int), [1] score reward (int), [2] world position
// (Vector3), [3] block id ("" for the score form; a block id selects the block-reward form).
// Four linear sequences scale the streak text, the count digits and the reward in and out; the
// score form ends when its reward has shrunk away, the block form after 1.2 s. Missing in-data
// keeps the template's values.
#pragma once

#include "ui/animations/TweenAnimation.h"

#include <string>

class Node;

class StreakTweenAnimation : public TweenAnimation {
 public:
  static StreakTweenAnimation* Create(Node* parent);

  void Setup(const AnimationInData& inData) override;
  void Play() override;
  void Destroy() override;

  // The count as sprite tags, one "<sprite=d>" per digit.
  const std::string& CountSpriteTags() const { return _countSpriteTags; }
  bool IsBlockRewardForm() const { return _blockReward; }
  std::string soundName = "streak_rise";

 private:
  int _count = 1;
  int _score = 0;
  std::string _blockId;
  std::string _countSpriteTags;
  bool _blockReward = false;
  Sequence _streakSequence, _countSequence, _scoreSequence, _blockSequence;
 protected:
  void PrepareQuiet() override;
};
