// TweenAnimation: base of every named celebration that TweenAnimationManager plays. A subclass
// builds its own node tree (a static Create(parent)), reads its in-data in Setup, starts its tweens
// in Play and ends itself with Destroy(), which runs the caller's callback, tells the manager (so
// the next queued animation starts in the same frame) and destroys the object. Subclasses stop
// their own tweens and particles before calling the base Destroy(). Reading bad in-data never
// throws: a missing or mistyped entry keeps the template's value. The tracked tweens run at the
// pace set when the copy started. With reduced motion the manager marks the copy quiet and its
// quiet form plays instead: the still pose fading in, holding and fading out (QuietMotion), with
// no spin, burst, pop or flight; a copy with no quiet form plays at twice the pace. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Sequence.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

using AnimationInData = std::vector<std::any>;
using AnimationCallback = std::function<void()>;

class TweenAnimation : public Component {
 public:
  // The id the copy was played under.
  const std::string& AnimationId() const { return _animationId; }
  void SetAnimationId(std::string id) { _animationId = std::move(id); }
  bool AllowSameAnimationCoexist() const { return _allowSameAnimationCoexist; }
  // True for copies started from the manager's queue.
  bool FromTweenAnimationSequence = false;

  virtual void Play() {}
  // Keeps the callback for Destroy() and plays: the quiet form when the copy is quiet.
  virtual void Play(AnimationCallback callback);
  // The reduced-motion form: PrepareQuiet(), then the whole copy fades in, holds for
  // QuietHoldSeconds() and fades out (QuietMotion's figures) and ends itself; a copy whose quiet
  // form lasts (QuietLasts) stays after its fade-in until its owner ends it.
  virtual void PlayQuiet();
  // Whether this animation has a quiet form (the tutorial hand shows a gesture and keeps its motion).
  virtual bool HasQuietForm() const { return true; }
  // Set by the manager before Setup when the player asked for reduced motion.
  void SetQuiet(bool quiet) { _quiet = quiet; }
  bool IsQuiet() const { return _quiet; }
  virtual void Setup() {}
  virtual void Setup(const AnimationInData& /*inData*/) {}
  // Ends this copy once; later calls do nothing.
  virtual void Destroy();
  bool IsFinished() const { return _finished; }
  // How fast this copy's tracked tweens run (1: as designed).
  void SetPace(float pace) { _pace = pace > 0 ? pace : 1; }
  float Pace() const { return _pace; }

  void OnDestroy() override;

  // Entry `index` of the in-data as T, or `fallback` when missing or of another type.
  template <typename T> static T Read(const AnimationInData& data, size_t index, T fallback) {
    if (index >= data.size()) return fallback;
    if (const T* value = std::any_cast<T>(&data[index])) return *value;
    return fallback;
  }
  // A number entry (int, float or double) as float.
  static float ReadNumber(const AnimationInData& data, size_t index, float fallback);

 protected:
  TweenAnimation() = default;

  // Plays a sound of the game's table by name; an unknown name is logged and the animation goes on.
  static void PlaySound(const std::string& name);
  // Keeps a sequence so StopTweens() can end it.
  Sequence Track(Sequence sequence);
  Tween Track(Tween tween);
  // Kills every tracked tween and every tween of this object's nodes.
  void StopTweens();
  // The node `path` below this animation (logged when missing).
  Node* Part(const std::string& path) const;

  // Puts the parts in the still pose the quiet form shows and plays the celebration's sound.
  virtual void PrepareQuiet() {}
  // Seconds the quiet form holds at full view (texts to read hold longer).
  virtual float QuietHoldSeconds() const;
  // Whether the quiet form stays on screen once faded in (animations a popup ends itself).
  virtual bool QuietLasts() const { return false; }
  // Runs once the quiet form has faded in (what the full form does on arrival).
  virtual void OnQuietShown() {}

  bool _allowSameAnimationCoexist = true;
  AnimationCallback _actionCallback;

 private:
  void Finish(bool runCallback, bool destroyObject);

  std::string _animationId;
  std::vector<TweenId> _tracked;
  bool _finished = false;
  bool _quiet = false;
  float _pace = 1;
};
