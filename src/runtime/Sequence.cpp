/*
 * Forwards each building step to TweenManager under this sequence's id and returns the same
 * handle, so calls can be chained while the timeline itself lives in the manager.
 */
#include "runtime/Sequence.h"

Sequence Sequence::Create() { return Sequence(TweenManager::CreateSequence()); }

Sequence& Sequence::Append(Tween tween) {
  TweenManager::SequenceAppend(_id, tween.Id());
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  TweenManager::SequenceJoin(_id, tween.Id());
  return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
  TweenManager::SequenceInsert(_id, seconds, tween.Id());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenManager::SequenceAppendInterval(_id, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(TweenFunction<void()> callback) {
  TweenManager::SequenceAppendCallback(_id, std::move(callback));
  return *this;
}

Sequence& Sequence::PrependCallback(TweenFunction<void()> callback) {
  // Shares the manager call with InsertCallback; the final true is what puts it ahead of callbacks
  // already at time 0, which InsertCallback(0, ...) does not ask for.
  TweenManager::SequenceInsertCallback(_id, 0, std::move(callback), true);
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, TweenFunction<void()> callback) {
  TweenManager::SequenceInsertCallback(_id, seconds, std::move(callback), false);
  return *this;
}
