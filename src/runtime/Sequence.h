// Sequence: a timeline of tweens and callbacks that plays as one tween. Tweens added to it are
// owned by it (they no longer play on their own, and die with it); their delay becomes a gap
// before them. Build it in the frame it is created: once it starts it no longer changes.
//   Sequence::Create().Append(Tween::Scale(n, 1.2f, 0.2f)).Join(Tween::Fade(g, 1, 0.2f))
//       .AppendInterval(0.5f).AppendCallback([] { ... }).SetLoops(2, LoopType::Yoyo);
// Even within one long step, starts, ends and callbacks happen in the order of their time (in the
// order added for the same time), so a callback appended after a tween runs after its OnComplete.
// Time left over when a child ends goes on into what follows, so a chain ends exactly inside a frame.
// Callbacks only run going forwards (not in the backward half of a yoyo loop).
#pragma once

#include "runtime/Tween.h"

class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;  // stale
  explicit Sequence(TweenId id) : TweenHandle(id) {}
  static Sequence Create();

  // A sequence can sit in another sequence.
  operator Tween() const { return Tween(_id); }

  // At the end of what is there so far.
  Sequence& Append(Tween tween);
  // At the start time of the last tween added by Append, Join or Insert.
  Sequence& Join(Tween tween);
  // At `seconds` from the sequence start.
  Sequence& Insert(float seconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(TweenFunction<void()> callback);
  // At the very start, before anything else there.
  Sequence& PrependCallback(TweenFunction<void()> callback);
  Sequence& InsertCallback(float seconds, TweenFunction<void()> callback);
};
