/*
 * Runs the shared life of a celebration: start in full or quiet form, keep track of its tweens,
 * and end exactly once. Destroy and OnDestroy both stop the tweens and then meet in Finish, whose
 * two flags tell a normal end from being torn down with a parent. Subclasses pass their tweens
 * through Track, which gives them the pace and lets StopTweens reach them.
 */
#include "ui/animations/TweenAnimation.h"

#include "runtime/CanvasGroup.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "ui/animations/QuietMotion.h"
#include "ui/sounds/SoundManager.h"
#include "ui/animations/TweenAnimationManager.h"

void TweenAnimation::Play(AnimationCallback callback) {
  // Stored before playing, because Play may call Destroy at once, for example when a part is
  // missing.
  _actionCallback = std::move(callback);
  if (_quiet) {
    PlayQuiet();
  } else {
    Play();
  }
}

float TweenAnimation::QuietHoldSeconds() const { return QuietMotion::HoldSeconds; }

void TweenAnimation::PlayQuiet() {
  PrepareQuiet();
  // PrepareQuiet may have ended the copy; no fade is started on a node that is already being
  // destroyed.
  if (IsFinished()) return;
  // One group alpha over the whole copy: every part fades together, at a steady rate.
  Node* root = &GetNode();
  auto* group = root->GetComponent<CanvasGroup>();
  if (group == nullptr) group = root->AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  NodeRef ref(root);
  auto setAlpha = [ref](float alpha) {
    if (Node* node = ref.Get()) {
      if (auto* g = node->GetComponent<CanvasGroup>()) g->SetAlpha(alpha);
    }
  };
  Sequence sequence = Sequence::Create();
  sequence.Append(Tween::Number(0, 1, QuietMotion::FadeInSeconds, setAlpha).SetEase(Ease::Linear));
  sequence.AppendCallback([this] { OnQuietShown(); });
  // A lasting form gets only the fade-in, so its owner has to call Destroy.
  if (!QuietLasts()) {
    sequence.AppendInterval(QuietHoldSeconds());
    sequence.Append(Tween::Number(1, 0, QuietMotion::FadeOutSeconds, setAlpha).SetEase(Ease::Linear));
    sequence.AppendCallback([this] { Destroy(); });
  }
  sequence.SetLink(root);
  Track(sequence);
}


void TweenAnimation::Destroy() {
  StopTweens();
  Finish(true, true);
}

void TweenAnimation::OnDestroy() {
  // Destroyed with its parent (a scene change): the queue must still move on, but the caller's
  // callback would reach into a scene that is going away.
  StopTweens();
  Finish(false, false);
}

void TweenAnimation::Finish(bool runCallback, bool destroyObject) {
  if (_finished) return;
  // Set before the callback runs, so a callback that calls Destroy on this copy returns at the
  // check above.
  _finished = true;
  if (runCallback && _actionCallback) {
    AnimationCallback callback = std::move(_actionCallback);
    _actionCallback = nullptr;
    callback();
  }
  // The manager is told after the callback, so while the callback runs a queued copy is still the
  // head, and anything it queues waits behind. The same flag decides whether the next animation
  // starts now.
  if (TweenAnimationManager* manager = TweenAnimationManager::Instance()) manager->OnAnimationFinished(this, destroyObject);
  if (destroyObject) Node::Destroy(&GetNode());
}

float TweenAnimation::ReadNumber(const AnimationInData& data, size_t index, float fallback) {
  if (index >= data.size()) return fallback;
  const std::any& value = data[index];
  // any_cast matches the exact type only, so an int 3 needs its own branch to become 3.0.
  if (const float* f = std::any_cast<float>(&value)) return *f;
  if (const double* d = std::any_cast<double>(&value)) return static_cast<float>(*d);
  if (const int* i = std::any_cast<int>(&value)) return static_cast<float>(*i);
  return fallback;
}

void TweenAnimation::PlaySound(const std::string& name) {
  SoundManager* sounds = SoundManager::Instance();
  if (sounds == nullptr || name.empty()) return;
  CHECK_WARN_OR_RETURN_VOID(sounds->HasSound(name), "No such sound name found: {}", name);
  sounds->SoundPlayOneShot(name);
}

Sequence TweenAnimation::Track(Sequence sequence) {
  _tracked.push_back(sequence.Id());
  if (_pace != 1) sequence.SetTimeScale(_pace);
  return sequence;
}

Tween TweenAnimation::Track(Tween tween) {
  _tracked.push_back(tween.Id());
  if (_pace != 1) tween.SetTimeScale(_pace);
  return tween;
}

void TweenAnimation::StopTweens() {
  for (TweenId id : _tracked) Tween(id).Kill();
  _tracked.clear();
  // Catches tweens on this node and those below it that were never passed to Track.
  GetNode().VisitDepthFirst([](Node& node) { Tween::Kill(&node); });
}

Node* TweenAnimation::Part(const std::string& path) const {
  Node* part = GetNode().Find(path);
  if (part == nullptr) Log::Warning("[TweenAnimation] {} has no part {}", Name(), path);
  return part;
}
