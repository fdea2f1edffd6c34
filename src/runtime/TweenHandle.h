// TweenHandle: what Tween and Sequence handles share — settings that chain
// (`.SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(fn)`), control and questions. A handle is a
// small value (slot index and generation); copies name the same tween. Once the tween ends, every
// handle to it goes stale: IsActive() answers false and every other call does nothing.
// Callbacks are TweenFunction (at most 48 bytes of captures, no heap). OnKill runs whenever the
// tween ends (completed, killed, or its target node destroyed); OnComplete only when it reaches its
// end or is completed. No callback runs once the target node is gone, except OnKill.
#pragma once

#include "runtime/Ease.h"
#include "runtime/Routine.h"
#include "runtime/TweenFunction.h"
#include "runtime/TweenManager.h"
#include "runtime/TweenTypes.h"

class Node;

template <typename Self> class TweenHandle {
 public:
  TweenId Id() const { return _id; }

  // Settings (before the tween starts unless said otherwise).
  // The curve; `overshoot` shapes the back curves only.
  Self& SetEase(Ease ease, float overshoot = Easing::DefaultOvershoot) {
    TweenManager::SetEase(_id, ease, overshoot);
    return Me();
  }
  // Seconds to wait before the start (not inside a sequence: place the tween there instead).
  Self& SetDelay(float seconds) {
    TweenManager::SetDelay(_id, seconds);
    return Me();
  }
  // Number of loops (InfiniteLoops for endless; 1 plays once) and how each loop plays.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    TweenManager::SetLoops(_id, loops, type);
    return Me();
  }
  // Speed factor of this tween (2 plays twice as fast); any time.
  Self& SetTimeScale(float scale) {
    TweenManager::SetTimeScale(_id, scale);
    return Me();
  }
  // Runs on real time, so it plays while the game is paused (UI animations); any time.
  Self& SetUnscaledTime(bool unscaled = true) {
    TweenManager::SetUnscaledTime(_id, unscaled);
    return Me();
  }
  // Ties the tween's life to `node`: it dies when the node is destroyed, and Tween::Kill(node) finds it.
  Self& SetLink(Node* node) {
    TweenManager::SetLink(_id, node);
    return Me();
  }
  Self& OnStart(TweenFunction<void()> callback) {
    TweenManager::SetOnStart(_id, std::move(callback));
    return Me();
  }
  // After every step that moved the tween.
  Self& OnUpdate(TweenFunction<void()> callback) {
    TweenManager::SetOnUpdate(_id, std::move(callback));
    return Me();
  }
  Self& OnComplete(TweenFunction<void()> callback) {
    TweenManager::SetOnComplete(_id, std::move(callback));
    return Me();
  }
  Self& OnKill(TweenFunction<void()> callback) {
    TweenManager::SetOnKill(_id, std::move(callback));
    return Me();
  }

  // Control.
  // Ends the tween where it is; complete = true first jumps it to its end (OnComplete runs).
  void Kill(bool complete = false) const { TweenManager::Kill(_id, complete); }
  // Jumps to the end (all loops; an endless tween to the end of its current loop), runs OnComplete, ends.
  void Complete() const { TweenManager::Complete(_id); }
  void Pause() const { TweenManager::SetPaused(_id, true); }
  void Play() const { TweenManager::SetPaused(_id, false); }
  void TogglePause() const { TweenManager::SetPaused(_id, !TweenManager::IsPaused(_id)); }
  // Puts the tween at `seconds` after its start (delay skipped); it stays paused unless andPlay.
  // Going back in a sequence rewinds it and plays forwards again, running its callbacks.
  void Goto(float seconds, bool andPlay = false) const { TweenManager::Goto(_id, seconds, andPlay); }

  // Questions.
  // Alive: not yet completed or killed.
  bool IsActive() const { return TweenManager::IsActive(_id); }
  // Alive and not paused (waiting out its delay counts as playing).
  bool IsPlaying() const { return TweenManager::IsPlaying(_id); }
  // Seconds of one loop, or of all loops (infinity for endless ones); 0 for a stale handle.
  float Duration(bool includeLoops = true) const { return TweenManager::Duration(_id, includeLoops); }
  // Seconds played since the start, loops included, delay excluded.
  float Elapsed() const { return TweenManager::Elapsed(_id); }
  // Share of all loops played, 0..1 (0 for endless or stale ones).
  float Progress() const {
    const float total = Duration(true);
    return total > 0 && total < 1e30f ? Elapsed() / total : 0.0f;
  }
  int CompletedLoops() const { return TweenManager::CompletedLoops(_id); }

  // A wait for routines: `co_await tween.WaitForEnd();` resumes once the tween has ended.
  routine_detail::WaitAwaiter WaitForEnd() const {
    const TweenId id = _id;
    return WaitUntil([id] { return !TweenManager::IsActive(id); });
  }

 protected:
  TweenHandle() = default;
  explicit TweenHandle(TweenId id) : _id(id) {}
  TweenId _id;

 private:
  Self& Me() { return static_cast<Self&>(*this); }
};
