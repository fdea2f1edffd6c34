/*
 * Builds the streak celebration as a tree of named parts, fills it from the in-data and scales the
 * parts in and out. The parts are found again by path, so the names given in Create must match
 * those used in Setup, Play and PrepareQuiet. Setup has to come first: it picks the score or block
 * form and shrinks the parts to 0, the state from which Play grows them. The text and count
 * sequences run beside a third one, whose last step calls Destroy and so sets the length of the
 * whole celebration.
 */
#include "ui/animations/StreakTweenAnimation.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

#include <fmt/format.h>

namespace {
constexpr Color StreakGold = Color::Hex(0xFFD54A);
constexpr Color CountOrange = Color::Hex(0xFF8A3D);
constexpr Color RewardGreen = Color::Hex(0x7CF29A);

// The block's own picture when the board made one, a palette block otherwise.
std::string BlockPicture(const std::string& blockId) {
  // Pictures are tried in this order: for the id "red", first "blockso_red", then "block_red", and
  // "block_yellow" when neither is in the library.
  if (PictureLibrary::Has("blockso_" + blockId)) return "blockso_" + blockId;
  if (PictureLibrary::Has("block_" + blockId)) return "block_" + blockId;
  return "block_yellow";
}

void Show(Node* node, bool on) {
  if (node != nullptr) node->SetActive(on);
}

void ScaleTo(Node* node, float scale) {
  if (node != nullptr) node->SetLocalScale({scale, scale, scale});
}
}  // namespace

StreakTweenAnimation* StreakTweenAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "Streak", {560, 240});
  auto* animation = root->AddComponent<StreakTweenAnimation>();

  Node* effect = AnimationArt::Group(root, "StreakEffect", {460, 130}, {-16, 20});
  // A wide warm halo behind the words keeps them readable over a busy board.
  AnimationArt::Picture(effect, "Glow", "glow", {560, 230}, {20, 0}, Color(1.0f, 0.72f, 0.3f, 0.4f))->SetPreserveAspect(false);
  Text* title = AnimationArt::Title(effect, "StreakText", "", 70, StreakGold, {-70, 0}, {300, 110});
  AnimationArt::SetFittedText(title, UITheme::Localized("Celebration.STREAK"), 70);
  Text* count = AnimationArt::Title(effect, "Count", "1", 96, CountOrange, {140, 4}, {180, 130});
  AnimationArt::Group(&count->GetNode(), "CountParticle", {20, 20}, {-66, 0});

  AnimationArt::Title(root, "ScoreReward", "+0", 56, RewardGreen, {0, -80}, {300, 80});
  Node* blockReward = AnimationArt::Group(root, "BlockReward", {120, 120}, {0, -84});
  AnimationArt::Picture(blockReward, "BlockLightMask", "glow", {140, 140}, {-62, 0}, Color(1, 1, 1, 0.8f));
  AnimationArt::Picture(blockReward, "BlockInstance", "block_yellow", {84, 84});
  return animation;
}

void StreakTweenAnimation::Setup(const AnimationInData& inData) {
  _count = Read<int>(inData, 0, _count);
  _score = Read<int>(inData, 1, _score);
  _blockId = Read<std::string>(inData, 3, _blockId);
  // The type is checked here because the fallback {} passed to Read would otherwise be converted
  // and used as a real position. Without a Vector3 the node stays where Create put it.
  if (inData.size() > 2 && inData[2].type() == typeid(Vector3)) {
    Vector2 at = AnimationArt::WorldToAnchored(GetNode().Parent(), Read<Vector3>(inData, 2, {}));
    GetNode().SetLocalPosition({at.x, at.y, 0});
  }

  // One sprite tag per digit of the count.
  const std::string digits = std::to_string(_count < 0 ? 0 : _count);
  // A count of 12 gives "<sprite=1><sprite=2>" here, while the Text below gets the plain digits
  // "12". A negative count has already become "0".
  _countSpriteTags.clear();
  for (char digit : digits) _countSpriteTags += fmt::format("<sprite={}>", digit);
  Node* count = Part("StreakEffect/Count");
  if (count != nullptr) {
    if (auto* text = count->GetComponent<Text>()) text->SetText(digits);
  }
  Node* particle = Part("StreakEffect/Count/CountParticle");
  Node* effect = Part("StreakEffect");
  if (particle != nullptr) particle->SetLocalPosition(_count < 10 ? Vector3{-66, 0, 0} : Vector3{-38, 0, 0});
  // A single digit moves the group 16 to the right, which cancels the -16 from Create and brings x
  // to 0. The shift is added to the current position, so it counts once per Setup call.
  if (effect != nullptr && _count < 10) {
    Vector3 at = effect->LocalPosition();
    effect->SetLocalPosition({at.x + 16, at.y, at.z});
  }

  Node* scoreReward = Part("ScoreReward");
  Node* blockReward = Part("BlockReward");
  // Play and PrepareQuiet read this flag to choose the form, so it is set even when parts are
  // missing.
  _blockReward = !_blockId.empty();
  if (_blockReward) {
    if (effect != nullptr) {
      if (auto* rect = effect->GetComponent<RectTransform>()) {
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
      }
      // This replaces both the (-16, 20) offset from Create and the one-digit shift above, so the
      // block form is centred whatever the count.
      effect->SetLocalPosition({0, 0, 0});
    }
    Show(scoreReward, false);
    Show(blockReward, false);
    if (Node* block = Part("BlockReward/BlockInstance")) {
      if (auto* image = block->GetComponent<Image>()) image->SetPicture(BlockPicture(_blockId));
    }
  } else {
    Show(scoreReward, true);
    if (scoreReward != nullptr) {
      if (auto* text = scoreReward->GetComponent<Text>()) text->SetText("+" + std::to_string(_score));
    }
    Show(blockReward, false);
  }

  // Start state.
  ScaleTo(Part("StreakEffect/StreakText"), 0);
  ScaleTo(count, 0);
  ScaleTo(scoreReward, 0);
  ScaleTo(blockReward, 0);
  Show(Part("BlockReward/BlockInstance"), false);
  if (Node* mask = Part("BlockReward/BlockLightMask")) mask->SetLocalPosition({-62, 0, 0});
  // The particle node stays off until the count reaches its peak size in Play, where the callback
  // turns it on and fires the burst.
  Show(particle, false);
}

void StreakTweenAnimation::Play() {
  PlaySound(soundName);
  Node* text = Part("StreakEffect/StreakText");
  Node* count = Part("StreakEffect/Count");
  Node* particle = Part("StreakEffect/Count/CountParticle");
  Node* scoreReward = Part("ScoreReward");
  // These three parts are needed in both forms. Ending through Destroy, not just returning, still
  // runs the callback and lets the animation queue move on. A missing particle node only costs the
  // burst.
  if (text == nullptr || count == nullptr || scoreReward == nullptr) {
    Destroy();
    return;
  }
  auto scale = [](Node* node, float to, float seconds) { return Tween::Scale(node, to, seconds).SetEase(Ease::Linear); };

  // The text takes 0.166 + 0.07 + 0.675 + 0.085 + 0.085 = 1.081 s at pace 1, and the count below
  // 1.12 s. Both are shorter than the sequences that call Destroy, so neither is cut off; keep
  // that order when changing a time.
  _streakSequence = Track(Sequence::Create()
                              .Append(scale(text, 1.5f, 0.166f))
                              .Append(scale(text, 1.0f, 0.07f))
                              .AppendInterval(0.675f)
                              .Append(scale(text, 1.2f, 0.085f))
                              .Append(scale(text, 0.0f, 0.085f)));

  NodeRef particleRef(particle);
  _countSequence = Track(Sequence::Create()
                             .AppendInterval(0.1f)
                             .Append(scale(count, 2.0f, 0.25f))
                             .AppendCallback([particleRef] {
                               if (Node* node = particleRef.Get()) {
                                 node->SetActive(true);
                                 AnimationArt::Burst(node, 10, 60, 120, 0.6f, Color::Hex(0xFFE08A), 30);
                               }
                             })
                             .Append(scale(count, 1.0f, 0.135f))
                             .AppendInterval(0.465f)
                             .Append(scale(count, 1.2f, 0.085f))
                             .Append(scale(count, 0.0f, 0.085f)));

  // The callback holds a bare this, so the sequence must stay tracked: that is how it is killed
  // when the copy goes away early.
  if (_blockReward) {
    _blockSequence = Track(Sequence::Create().AppendInterval(1.2f).AppendCallback([this] { Destroy(); }));
  } else {
    // The reward adds up to 1.24 s, the longest of the score form's sequences, so its last step
    // can end the copy.
    _scoreSequence = Track(Sequence::Create()
                               .AppendInterval(0.35f)
                               .Append(scale(scoreReward, 1.1f, 0.32f))
                               .Append(scale(scoreReward, 1.0f, 0.15f))
                               .AppendInterval(0.25f)
                               .Append(scale(scoreReward, 1.2f, 0.085f))
                               .Append(scale(scoreReward, 0.0f, 0.085f))
                               .AppendCallback([this] { Destroy(); }));
  }
}

void StreakTweenAnimation::Destroy() {
  // An owner may end the copy before its own sequence does, so a second call leaves here and does
  // not reach the base again.
  if (IsFinished()) return;
  _streakSequence.Kill();
  _countSequence.Kill();
  _scoreSequence.Kill();
  _blockSequence.Kill();
  TweenAnimation::Destroy();
}

// Takes the place of Play in the quiet form. Setup left the parts at scale 0, so without these
// calls the fade would show nothing. The particle node stays inactive, and the block form leaves
// the score reward at 0.
void StreakTweenAnimation::PrepareQuiet() {
  PlaySound(soundName);
  ScaleTo(Part("StreakEffect/StreakText"), 1);
  ScaleTo(Part("StreakEffect/Count"), 1);
  if (!_blockReward) ScaleTo(Part("ScoreReward"), 1);
}
