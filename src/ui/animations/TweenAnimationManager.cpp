/*
 * Starts celebrations by id and keeps the queue that shows them one after another. Both direct and
 * queued plays go through StartAnimation, which makes the copy, sets it up and lists it as active.
 * When a copy ends it reports to OnAnimationFinished, which takes it off the list and, for a
 * queued copy, pops the head and starts the next. The playing animation stays at the front of the
 * queue until then, so a queue that is not empty means that a new entry has to wait.
 */
#include "ui/animations/TweenAnimationManager.h"

#include "runtime/Canvas.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/StateDump.h"
#include "runtime/TweenManager.h"
#include "ui/animations/BestEverTweenAnimation.h"
#include "ui/animations/ComboTweenAnimation.h"
#include "ui/animations/DailyCalendarStarAnimation.h"
#include "ui/animations/DailyComboTweenAnimation.h"
#include "ui/animations/DailyTargetShowingAnimation.h"
#include "ui/animations/FlyingCurrencyAnimation.h"
#include "ui/animations/GameOverCommonTweenAnimation.h"
#include "ui/animations/GameOverNewRecordTweenAnimation.h"
#include "ui/animations/HandMoveTweenAnimation.h"
#include "ui/animations/IrisInAndOutTweenAnimation.h"
#include "ui/animations/LightHaloTweenAnimation.h"
#include "ui/animations/LikesTweenAnimation.h"
#include "ui/animations/QuietMotion.h"
#include "ui/animations/RecordTargetShowingAnimation.h"
#include "ui/animations/ScoreAchievementTweenAnimation.h"
#include "ui/animations/StreakTweenAnimation.h"
#include "ui/animations/TutorialFinishedTweenAnimation.h"

#include <algorithm>

TweenAnimationManager* TweenAnimationManager::Create(Node* parent, int sortOrder) {
  Node* root = parent->CreateChild("TweenAnimationManager");
  Node* blockDestroy = root->CreateChild("BlockDestroyAnimationContainer");
  Node* canvas = root->CreateChild("AnimationCanvas");
  canvas->AddComponent<Canvas>()->SetSortOrder(sortOrder);
  auto stretched = [canvas](const char* name) {
    Node* node = canvas->CreateChild(name);
    node->AddComponent<RectTransform>()->Stretch();
    return node;
  };
  Node* classic = stretched("ClassicGameAnimationContainer");
  Node* classicTop = stretched("ClassicGameAnimationContainerTop");
  Node* dailyCenter = stretched("DailyGameAnimationContainerCenter");
  Node* dailyTop = stretched("DailyGameAnimationContainerTop");
  auto* manager = root->AddComponent<TweenAnimationManager>();
  manager->canvasForAnimation = canvas;
  manager->SetContainers(blockDestroy, classic, classicTop, dailyCenter, dailyTop);
  return manager;
}

void TweenAnimationManager::SetContainers(Node* blockDestroy, Node* classic, Node* classicTop, Node* dailyCenter,
                                          Node* dailyTop) {
  _blockDestroyAnimationContainer = blockDestroy;
  _classicGameAnimationContainer = classic;
  _classicGameAnimationContainerTop = classicTop;
  _dailyGameAnimationContainerCenter = dailyCenter;
  _dailyGameAnimationContainerTop = dailyTop;
}

void TweenAnimationManager::Awake() {
  SingletonComponent::Awake();
  // A second manager that did not become the registered instance stops here and adds neither a
  // catalogue nor a state section.
  if (!IsRegisteredInstance()) return;
  TweenManager::Reserve(TweenManager::DefaultTweenCapacity, TweenManager::DefaultSequenceCapacity);
  // Entries set before Awake win; the built-in list only fills an empty one.
  if (animationInfos.empty()) animationInfos = DefaultCatalogue();
  // The lambda holds this, so the section has to be removed in OnDestroy before the manager goes.
  _stateSection = StateDump::AddSection("animations", [this] {
    nlohmann::json ids = nlohmann::json::array();
    for (const std::string& id : PlayingAnimationIds()) ids.push_back(id);
    return ids;
  });
}

void TweenAnimationManager::OnDestroy() {
  if (IsRegisteredInstance() && _stateSection != 0) StateDump::RemoveSection(_stateSection);
  _stateSection = 0;
  // Animations still waiting are dropped, and their callbacks are not run.
  _tweenAnimationPlaySequence.clear();
  SingletonComponent::OnDestroy();
}

const AnimationInfo* TweenAnimationManager::Find(const std::string& animationId) const {
  for (const AnimationInfo& info : animationInfos) {
    // An entry without a factory counts as unknown, so callers can use tweenAnimation without a
    // check. With duplicate ids the first usable entry wins.
    if (info.animationId == animationId && info.tweenAnimation) return &info;
  }
  return nullptr;
}

TweenAnimation* TweenAnimationManager::Play(const std::string& animationId, AnimationCallback actionCallback) {
  return Play(animationId, {}, nullptr, std::move(actionCallback));
}

TweenAnimation* TweenAnimationManager::Play(const std::string& animationId, const AnimationInData& inData,
                                            AnimationCallback actionCallback) {
  return Play(animationId, inData, nullptr, std::move(actionCallback));
}

TweenAnimation* TweenAnimationManager::Play(const std::string& animationId, const AnimationInData& inData, Node* parent,
                                            AnimationCallback actionCallback) {
  const AnimationInfo* info = Find(animationId);
  CHECK_OR_RETURN(info != nullptr, nullptr, "Invalid tween animation id {}", animationId);
  // The catalogue's flag decides here, not the copy's own, since no copy exists yet. The queue
  // does not come through this check.
  CHECK_WARN_OR_RETURN(info->allowSameAnimationCoexist || !IsAnimationPlaying(animationId), nullptr,
      "Tween animation does not support coexisting with the same name animation, play canceled. AnimationId={}",
      animationId);
  return StartAnimation(*info, inData, parent, std::move(actionCallback), false);
}

TweenAnimation* TweenAnimationManager::StartAnimation(const AnimationInfo& info, const AnimationInData& inData, Node* parent,
                                             AnimationCallback actionCallback, bool fromSequence) {
  Node* where = parent != nullptr ? parent : (canvasForAnimation != nullptr ? canvasForAnimation : &GetNode());
  // Checked before the factory runs, so no copy is built under a node that is on its way out.
  CHECK_WARN_OR_RETURN(!where->IsDestroyed(), nullptr,
      "[TweenAnimationManager] The parent of animation {} is being destroyed; it does not play", info.animationId);
  TweenAnimation* copy = info.tweenAnimation(where);
  CHECK_OR_RETURN(copy != nullptr, nullptr, "Invalid tween animation id {}", info.animationId);
  copy->SetAnimationId(info.animationId);
  copy->FromTweenAnimationSequence = fromSequence;
  // Players who asked for less motion get the quiet form, or twice the pace where there is none;
  // the replay viewer's speed comes on top of either.
  const bool reduced = QuietMotion::IsOn();
  // The quiet flag must be set before the next line, which reads it back through IsQuiet.
  copy->SetQuiet(reduced && copy->HasQuietForm());
  // Only a copy that keeps its motion gets the reduced-motion factor; a quiet one runs at _pace
  // alone. Track reads the pace when a tween is handed over, so it is set before Setup and Play.
  copy->SetPace((reduced && !copy->IsQuiet() ? ReducedMotionPace : 1) * _pace);
  // Listed before Setup, because a copy that ends inside Setup is taken off by
  // OnAnimationFinished. Adding it afterwards would leave a finished copy listed as playing.
  _activeAnimations[info.animationId].push_back(copy);
  // Empty in-data calls the Setup without arguments, so a subclass that overrides only the in-data
  // version keeps what its Create built.
  if (!inData.empty()) {
    copy->Setup(inData);
  } else {
    copy->Setup();
  }
  // A copy that ended in Setup is not played, and the callback passed here is not run. It is still
  // returned, because null means that no copy was made, and StartQueueHead relies on that
  // difference.
  if (copy->IsFinished()) return copy;
  copy->Play(std::move(actionCallback));
  return copy;
}

void TweenAnimationManager::PlayInSequence(const std::string& animationId, const AnimationInData& inData,
                                           AnimationCallback actionCallback) {
  // HasParent is false here, so the empty reference is read as "use the default parent" and not as
  // a parent that has gone.
  TweenAnimationPlayParams params{animationId, inData, NodeRef(), false, std::move(actionCallback)};
  _tweenAnimationPlaySequence.push_back(std::move(params));
  // A size of 1 means the queue was empty before this entry, so nothing will finish and start it
  // later; it has to start now.
  if (_tweenAnimationPlaySequence.size() == 1) StartQueueHead();
}

void TweenAnimationManager::PlayInSequence(const std::string& animationId, const AnimationInData& inData, Node* parent,
                                           AnimationCallback actionCallback) {
  // The parent is held by NodeRef because it may be destroyed while the entry waits its turn.
  TweenAnimationPlayParams params{animationId, inData, NodeRef(parent), parent != nullptr, std::move(actionCallback)};
  _tweenAnimationPlaySequence.push_back(std::move(params));
  if (_tweenAnimationPlaySequence.size() == 1) StartQueueHead();
}

void TweenAnimationManager::StartQueueHead() {
  // Goes on until one animation starts or the queue is empty. With A, whose parent is gone, ahead
  // of B, A is popped and B starts in the same call. The callback of a skipped entry is not run.
  while (!_tweenAnimationPlaySequence.empty()) {
    TweenAnimationPlayParams& head = _tweenAnimationPlaySequence.front();
    const AnimationInfo* info = Find(head.AnimationId);
    Node* parent = head.ParentObject.Get();
    if (info == nullptr || (head.HasParent && (parent == nullptr || parent->IsDestroyed()))) {
      // Dropped so the celebrations queued behind it still play.
      if (info == nullptr) {
        Log::Error("Invalid tween animation id {}", head.AnimationId);
      } else {
        Log::Warning("[TweenAnimationManager] The parent of queued animation {} is gone; it is skipped",
                     head.AnimationId);
      }
      _tweenAnimationPlaySequence.pop_front();
      continue;
    }
    // Copy out what Start needs: the head may be popped while it runs (an animation that ends at once).
    AnimationInData inData = head.InData;
    // The callback is moved out while the entry itself stays in front, marking the queue as busy
    // during playback.
    AnimationCallback callback = std::move(head.ActionCallback);
    head.ActionCallback = nullptr;
    // Null means no copy exists to report its end, so the entry is popped here. For a copy that
    // did start, OnAnimationFinished does the popping; doing it here as well would lose the
    // animation behind it.
    if (StartAnimation(*info, inData, parent, std::move(callback), true) == nullptr) {
      _tweenAnimationPlaySequence.pop_front();
      continue;
    }
    return;
  }
}

void TweenAnimationManager::Update() {
  if (!_headPending) return;
  // Cleared before the start, so that a request made during StartQueueHead is kept for the next
  // Update.
  _headPending = false;
  StartQueueHead();
}

void TweenAnimationManager::OnAnimationFinished(TweenAnimation* animation, bool startNextNow) {
  auto found = _activeAnimations.find(animation->AnimationId());
  if (found != _activeAnimations.end()) {
    auto& copies = found->second;
    auto it = std::find(copies.begin(), copies.end(), animation);
    if (it != copies.end()) copies.erase(it);
    // Empty lists are removed, so the map holds just the ids with a copy still playing.
    if (copies.empty()) _activeAnimations.erase(found);
  }
  // Copies started directly through Play must not move the queue on, or they would pop an entry
  // that is still playing or waiting.
  if (animation->FromTweenAnimationSequence && !_tweenAnimationPlaySequence.empty()) {
    _tweenAnimationPlaySequence.pop_front();
    // False comes from TweenAnimation::OnDestroy, when the node is going away with its parent. The
    // next start then waits for Update, so that no new nodes are made in the middle of the
    // teardown.
    if (startNextNow) {
      StartQueueHead();
    } else {
      _headPending = true;
    }
  }
}

void TweenAnimationManager::Destroy(const std::string& animationId, Node* specifiedObjectForQuery) {
  // Only direct children of this node are searched, so a copy played under another parent is found
  // only when that parent is passed in.
  Node* parent = specifiedObjectForQuery != nullptr ? specifiedObjectForQuery : canvasForAnimation;
  if (parent == nullptr) return;
  // Matches are collected first because ending one may run a callback or start the next queued
  // animation, which can add children to the list being walked. A copy started that way is not in
  // the list and plays on, even under the same id.
  std::vector<TweenAnimation*> matches;
  for (const auto& child : parent->Children()) {
    if (child->IsDestroyed()) continue;
    TweenAnimation* animation = child->GetComponent<TweenAnimation>();
    if (animation != nullptr && !animation->IsFinished() && animation->AnimationId() == animationId) {
      matches.push_back(animation);
    }
  }
  for (TweenAnimation* animation : matches) animation->Destroy();
}

bool TweenAnimationManager::IsAnimationPlaying(const std::string& animationId) const {
  auto found = _activeAnimations.find(animationId);
  // Counts copies under every parent, so an animation that may not coexist is refused even when
  // its twin plays elsewhere.
  return found != _activeAnimations.end() && !found->second.empty();
}

std::vector<std::string> TweenAnimationManager::PlayingAnimationIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, copies] : _activeAnimations) {
    if (!copies.empty()) ids.push_back(id);
  }
  return ids;
}

namespace {
// Wraps the static Create of T as the factory, so T needs a Create that can be called with the
// parent alone. Coexisting is allowed unless false is passed.
template <typename T> AnimationInfo Entry(const char* id, bool coexist = true) {
  return {id, coexist, [](Node* parent) -> TweenAnimation* { return T::Create(parent); }};
}
}  // namespace

// The strings are the ids callers pass to Play and PlayInSequence, and the match is exact, so
// renaming one here breaks its callers at run time and not at build time.
std::vector<AnimationInfo> TweenAnimationManager::DefaultCatalogue() {
  return {
      Entry<StreakTweenAnimation>("Streak"),
      Entry<ComboTweenAnimation>("Combo"),
      Entry<DailyComboTweenAnimation>("DailyCombo"),
      Entry<FlyingCurrencyAnimation>("FlyingCurrency"),
      Entry<ScoreAchievementTweenAnimation>("ScoreAchievement"),
      Entry<RecordTargetShowingAnimation>("RecordTargetShowing"),
      Entry<DailyTargetShowingAnimation>("DailyTargetShowing"),
      Entry<DailyCalendarStarAnimation>("DailyCalendarStarAnimation"),
      Entry<IrisInAndOutTweenAnimation>("IrisInAndOut"),
      Entry<LightHaloTweenAnimation>("LightHalo"),
      Entry<GameOverCommonTweenAnimation>("GameOverCommon"),
      Entry<GameOverNewRecordTweenAnimation>("GameOverNewRecord"),
      Entry<LikesTweenAnimation>("Likes"),
      // One hand and one tutorial ending at a time.
      Entry<HandMoveTweenAnimation>("HandMove", false),
      Entry<TutorialFinishedTweenAnimation>("TutorialFinished", false),
      Entry<BestEverTweenAnimation>("BestEver"),
  };
}
