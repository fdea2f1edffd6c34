/*
 * Shows one collection goal and counts blocks as their flying pictures land. Setup stores the goal
 * and ShowTarget draws it; from then on a matching event from the bus starts a tween sequence,
 * which is kept in _flyIns under its own id. The sequence's kill handler does the landing: it
 * reports the finish, removes the picture, raises the count and draws the target again. OnDestroy
 * empties _flyIns before killing what still flies, and the handler reads a missing id as a widget
 * on its way out.
 */
#include "daily/DailyBlockCollectTarget.h"

#include "common/RandomUtil.h"
#include "engine/BlockAnimationEvent.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BlockPictures.h"
#include "engine/EngineSound.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/animations/QuietMotion.h"
#include "ui/theme/UITheme.h"

#include <array>
#include <string>

namespace {
// Maps the node's local origin through its rect to the canvas. Without a RectTransform it returns
// the local position as it stands, which leaves out the parents' offsets.
Vector2 CanvasPointOf(const Node& node) {
  if (const RectTransform* rect = node.GetComponent<RectTransform>()) return rect->LocalToCanvas().Apply({0, 0});
  return node.LocalPosition().XY();
}
}  // namespace

DailyBlockCollectTarget* DailyBlockCollectTarget::Create(Node* parent) {
  Node* node = UITheme::UiNode(parent, "DailyBlockCollectTarget", {0.5f, 0.5f}, {120, 140});
  auto* target = node->AddComponent<DailyBlockCollectTarget>();
  target->BlockImage = UITheme::Picture(node, "BlockImage", "block_blue", {0.5f, 1}, {84, 84}, {0, -46});
  target->maskImage = &UITheme::Picture(node, "Shine", "glow", {0.5f, 1}, {40, 84}, {-40, -46}, Color(1, 1, 1, 0.7f))->GetNode();
  target->maskImage->SetActive(false);
  target->remainingCountText = UITheme::Label(node, "RemainingCount", "0", {0.5f, 0}, {120, 44}, {0, 22},
                                              UITheme::HeadingSize, UITheme::OnColor, TextAlign::MiddleCenter, true);
  target->remainingCountText->SetShadow({true, Color(0, 0, 0, 0.45f), {0, -3}});
  Image* mark = UITheme::Icon(node, "FinishedMark", "icon_check", {0.5f, 0}, 48, {0, 22}, UITheme::Primary);
  target->finishedMark = &mark->GetNode();
  target->finishedMark->SetActive(false);
  return target;
}

void DailyBlockCollectTarget::Awake() {
  _subscription =
      EventBus::Subscribe<BlockAnimationEvent>([this](const BlockAnimationEvent& event) { OnBlockAnimationEvent(event); });
}

void DailyBlockCollectTarget::OnDestroy() {
  _subscription.Unsubscribe();
  _bounce.Kill(false);
  _shine.Kill(false);
  // Fly-ins that never arrive still report their end, so nobody waits for them.
  std::map<uint64_t, Sequence> flying;
  // Swapped out first: the kill handler erases its id from _flyIns, which would upset a loop
  // running over that map. Finding nothing there, the handler stops before it redraws this dying
  // widget.
  flying.swap(_flyIns);
  for (auto& [id, sequence] : flying) sequence.Kill(true);
}

void DailyBlockCollectTarget::Setup(const LevelTargetInfo& levelTargetInfo, bool hideBlockImage) {
  _target = levelTargetInfo;
  _hasTarget = true;
  ShowTarget(hideBlockImage, false);
}

// A target of another type, or one whose block is unknown or cannot be looked up, destroys the
// widget's node, so callers must check IsDestroyed after Setup.
void DailyBlockCollectTarget::ShowTarget(bool hideBlockImage, bool bounce) {
  BlockInstanceManager* blocks = BlockInstanceManager::Instance();
  std::shared_ptr<BlockSO> definition = blocks != nullptr ? blocks->GetBlockSO(_target.CollectBlockId) : nullptr;
  if (_target.Type != LevelTargetType::Block || !definition) {
    Node::Destroy(&GetNode());
    return;
  }
  if (BlockImage != nullptr) {
    BlockImage->SetPicture(BlockPictures::Ensure(*definition).Normal);
    BlockImage->GetNode().SetActive(!hideBlockImage);
  }
  if (bounce && BlockImage != nullptr && !hideBlockImage) {
    // A block landing within 0.14 s of the last one restarts the bounce instead of letting two
    // tweens pull at the same scale.
    _bounce.Kill(false);
    Node* image = &BlockImage->GetNode();
    EngineSound::PlayOneShot(bounceSound);
    _bounce = Sequence::Create();
    _bounce.Append(Tween::Scale(image, 1.2f, 0.07f)).Append(Tween::Scale(image, 1.0f, 0.07f)).SetLink(image);
  }
  const bool reached = _target.AmountCompleted >= _target.AmountRequire;
  if (finishedMark != nullptr) finishedMark->SetActive(reached);
  if (remainingCountText != nullptr) {
    remainingCountText->GetNode().SetActive(!reached);
    // May be negative when more blocks land than needed: 10 required and 12 collected give -2, but
    // the label is hidden by then.
    remainingCountText->SetText(std::to_string(_target.AmountRequire - _target.AmountCompleted));
  }
}

void DailyBlockCollectTarget::PlayShiningAnimation() {
  // A shine crossing the target is a flash: with reduced motion there is none.
  if (maskImage == nullptr || QuietMotion::IsOn()) return;
  _shine.Kill(false);
  Node* mask = maskImage;
  mask->SetActive(true);
  _shine = Sequence::Create();
  _shine.Append(Tween::LocalMoveX(mask, 40, 0.7f)).AppendCallback([mask] {
    mask->SetActive(false);
    Vector3 at = mask->LocalPosition();
    mask->SetLocalPosition({-40, at.y, at.z});
  });
  _shine.SetLink(mask);
}

// A fly-in counts from its event on, its start delay included, until its kill handler runs. The
// shine does not count.
bool DailyBlockCollectTarget::IsAnimationPlaying() const { return _bounce.IsPlaying() || !_flyIns.empty(); }

void DailyBlockCollectTarget::OnBlockAnimationEvent(const BlockAnimationEvent& event) {
  if (event.AnimationType != BlockAnimationType::Collect || !_hasTarget ||
      event.BlockAnimation.BlockId != _target.CollectBlockId) {
    return;
  }
  Node* layer = flyLayer != nullptr ? flyLayer : GetNode().Parent();
  if (layer == nullptr || BlockImage == nullptr) return;
  const Vector2 from = Canvas::WorldToCanvas(event.BlockAnimation.InitialPosition);
  const Vector2 to = CanvasPointOf(GetNode());
  Image* flying = UITheme::Picture(layer, "FlyingBlock", BlockImage->PictureName(), {0, 0}, {54, 54}, from);
  Node* object = &flying->GetNode();
  // Left or right: the side of the screen the block was cleared on; the swing goes outwards.
  const float side = from.x < Canvas::Size().x / 2 ? -1.0f : 1.0f;
  // r is 40 to 80. For a block at (100, 900) on the left with r = 60 the path runs (100, 900),
  // (100, 840), (40, 780), (-20, 840) and then to the target.
  const float r = RandomUtil::Range(0.5f, 1.0f) * 80.0f;
  const std::array<Vector3, 5> points{Vector3{from.x, from.y, 0}, Vector3{from.x, from.y - r, 0},
                                      Vector3{from.x + side * r, from.y - 2 * r, 0},
                                      Vector3{from.x + 2 * side * r, from.y - r, 0}, Vector3{to.x, to.y, 0}};
  const uint64_t id = _nextFly++;
  std::function<void()> onStart = event.BlockAnimation.OnStart;
  std::function<void()> onComplete = event.BlockAnimation.OnComplete;
  auto callbacks = std::make_shared<std::pair<std::function<void()>, std::function<void()>>>(onStart, onComplete);
  Sequence sequence = Sequence::Create();
  sequence.AppendInterval(event.Delay);
  sequence.AppendCallback([callbacks, this] {
    if (callbacks->first) callbacks->first();
    EngineSound::PlayOneShot(flyingSound);
  });
  const bool quiet = QuietMotion::IsOn();
  if (quiet) {
    // Reduced motion: the block fades where it was cleared and the target counts it.
    sequence.Append(Tween::Fade(flying, 0, QuietMotion::FadeOutSeconds).SetEase(Ease::Linear));
  } else {
    sequence.Append(Tween::Scale(object, 2.0f, 0.2f).SetEase(Ease::Linear));
    sequence.Append(Tween::Scale(object, 1.7f, 0.133f).SetEase(Ease::Linear));
    sequence.AppendInterval(0.333f);
    sequence.Append(Tween::Path(object, points, 0.6f).SetEase(Ease::InCubic));
    sequence.Join(Tween::RotateZ(object, -250, 0.6f).SetEase(Ease::InCirc));
    sequence.Join(Tween::Scale(object, 1.0f, 0.6f).SetEase(Ease::InCirc));
  }
  // Runs when the sequence ends or is killed early, so the finish is reported either way and, with
  // the callback cleared, just once. It is called before the count goes up, so a listener still
  // reads the old AmountCompleted.
  sequence.OnKill([this, id, callbacks, object, quiet] {
    if (callbacks->second) callbacks->second();
    callbacks->second = nullptr;
    Node::Destroy(object);
    if (_flyIns.erase(id) == 0) return;
    _target.AmountCompleted += 1;
    ShowTarget(false, !quiet);
  });
  // Tied to the widget, not to the flying picture, which the handler itself destroys.
  sequence.SetLink(&GetNode());
  _flyIns.emplace(id, sequence);
}
