// TweenAnimationManager: plays the game's named celebrations. It keeps a catalogue of animations
// by id (each entry makes a fresh copy per play), parents copies under a given node or its overlay
// canvas, tracks which ids are running, and offers a queue that plays requests strictly one after
// another: the next starts in the frame its predecessor destroys itself, after that one's
// callback. An unknown id logs "Invalid tween animation id" and plays nothing (a queued one is
// dropped so those behind it still play). A copy of an animation that forbids coexisting copies
// is refused with a warning while one runs; its callback never runs. Scene singleton; raises the
// tween pool to 1500 tweens and 50 sequences when it wakes; main thread only.
#pragma once

#include "common/SingletonComponent.h"
#include "ui/animations/TweenAnimation.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Node;

// One catalogue entry: the id and what makes a fresh copy under a parent.
struct AnimationInfo {
  std::string animationId;
  bool allowSameAnimationCoexist = true;
  std::function<TweenAnimation*(Node* parent)> tweenAnimation;
};

struct TweenAnimationPlayParams {
  std::string AnimationId;
  AnimationInData InData;
  NodeRef ParentObject;
  bool HasParent = false;
  AnimationCallback ActionCallback;
};

class TweenAnimationManager : public SingletonComponent<TweenAnimationManager> {
 public:
  // The pace of a copy with no quiet form started while the player's reduced-motion setting is on.
  static constexpr float ReducedMotionPace = 2;
  // The catalogue; Awake fills it with the game's animations when it is empty.
  std::vector<AnimationInfo> animationInfos;
  // A pace every copy started from now on runs at, on top of reduced motion's (1: as designed);
  // the replay viewer's 2x and 4x. Zero, negative or NaN reads as 1.
  void SetPace(float pace) { _pace = pace > 0 ? pace : 1; }
  float Pace() const { return _pace; }
  // Default parent of played animations (an overlay canvas node).
  Node* canvasForAnimation = nullptr;

  // Builds the overlay canvas (sort order `sortOrder`), the named containers and the manager under
  // `parent`; answers the manager.
  static TweenAnimationManager* Create(Node* parent, int sortOrder = 200);
  // The game's catalogue: every animation id the game plays.
  static std::vector<AnimationInfo> DefaultCatalogue();

  Node* BlockDestroyAnimationContainer() const { return _blockDestroyAnimationContainer.Get(); }
  Node* ClassicGameAnimationContainer() const { return _classicGameAnimationContainer.Get(); }
  Node* ClassicGameAnimationContainerTop() const { return _classicGameAnimationContainerTop.Get(); }
  Node* DailyGameAnimationContainerCenter() const { return _dailyGameAnimationContainerCenter.Get(); }
  Node* DailyGameAnimationContainerTop() const { return _dailyGameAnimationContainerTop.Get(); }
  void SetContainers(Node* blockDestroy, Node* classic, Node* classicTop, Node* dailyCenter, Node* dailyTop);

  // Start a copy now. Answers the copy, or nullptr when nothing plays.
  TweenAnimation* Play(const std::string& animationId, AnimationCallback actionCallback = nullptr);
  TweenAnimation* Play(const std::string& animationId, const AnimationInData& inData,
                       AnimationCallback actionCallback = nullptr);
  TweenAnimation* Play(const std::string& animationId, const AnimationInData& inData, Node* parent,
                       AnimationCallback actionCallback = nullptr);
  // Queue a copy; it starts at once when the queue was empty.
  void PlayInSequence(const std::string& animationId, const AnimationInData& inData,
                      AnimationCallback actionCallback = nullptr);
  void PlayInSequence(const std::string& animationId, const AnimationInData& inData, Node* parent,
                      AnimationCallback actionCallback = nullptr);
  // Ends every running copy with that id among the direct children of `specifiedObjectForQuery`
  // (default: canvasForAnimation).
  void Destroy(const std::string& animationId, Node* specifiedObjectForQuery = nullptr);

  bool IsAnimationPlaying(const std::string& animationId) const;
  // Queued entries, the playing head included.
  size_t PlayInSequenceCount() const { return _tweenAnimationPlaySequence.size(); }
  // Ids with running copies, sorted (the state dump's "animations").
  std::vector<std::string> PlayingAnimationIds() const;

  // Called by TweenAnimation when a copy ends. A copy destroyed with its parent (not by its own
  // Destroy) lets the next queued entry start in the next frame, away from the teardown.
  void OnAnimationFinished(TweenAnimation* animation, bool startNextNow = true);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  const AnimationInfo* Find(const std::string& animationId) const;
  TweenAnimation* StartAnimation(const AnimationInfo& info, const AnimationInData& inData, Node* parent,
                        AnimationCallback actionCallback, bool fromSequence);
  // Starts queue heads until one plays (unknown ids are dropped).
  void StartQueueHead();

  NodeRef _blockDestroyAnimationContainer;
  NodeRef _classicGameAnimationContainer;
  NodeRef _classicGameAnimationContainerTop;
  NodeRef _dailyGameAnimationContainerCenter;
  NodeRef _dailyGameAnimationContainerTop;
  std::map<std::string, std::vector<TweenAnimation*>> _activeAnimations;
  std::deque<TweenAnimationPlayParams> _tweenAnimationPlaySequence;
  uint64_t _stateSection = 0;
  bool _headPending = false;
  float _pace = 1;
};
