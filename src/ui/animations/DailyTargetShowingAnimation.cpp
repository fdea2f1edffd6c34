/*
 * Presents a daily level's goal on a board, then sends the goal items off towards the game screen.
 * Setup must run before Play: it picks the title and creates the items under "Targets", which Play
 * then animates without knowing their data, apart from choosing a destination. Board and Targets
 * are siblings, so Play moves them in step but can fade the board while the items stay visible.
 * One sequence carries the whole show, and its last callback ends it.
 */
#include "ui/animations/DailyTargetShowingAnimation.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/Text.h"
#include "ui/animations/AnimationArt.h"
#include "ui/theme/UITheme.h"

DailyTargetShowingAnimation* DailyTargetShowingAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "DailyTargetShowing", {600, 420});
  auto* animation = root->AddComponent<DailyTargetShowingAnimation>();
  // The dim starts fully transparent; Play raises it to 0.5 and the quiet form to 0.35.
  AnimationArt::Backdrop(root, "Background", Color(0.02f, 0.03f, 0.08f, 0));
  Node* board = AnimationArt::Group(root, "Board", {560, 340});
  UITheme::Panel(board, Color::Hex(0x2B3566))->SetRaycastTarget(false);
  for (int side = 0; side < 2; ++side) {
    AnimationArt::Picture(board, side == 0 ? "PatternLeft" : "PatternRight", "anim_laurel", {70, 140},
                          {side == 0 ? -220.0f : 220.0f, -10}, Color(1, 1, 1, 0.9f));
  }
  // Both sides use the same picture, so a negative x scale mirrors the right one.
  if (Node* right = board->FindChild("PatternRight")) right->SetLocalScale({-1, 1, 1});
  AnimationArt::Title(board, "Title", UITheme::Localized("Daily.DAILY_TARGET_SCORE"), 40, Color::Hex(0xFFE9A8), {0, 110},
                      {480, 70});
  AnimationArt::Group(root, "Targets", {500, 160}, {0, -30});
  return animation;
}

void DailyTargetShowingAnimation::Setup(const AnimationInData& inData) {
  _data = Read<DailyTargetShowingData>(inData, 0, _data);
  // A null node leaves the reference as it was, and Play then uses a fixed spot if there is no
  // destination.
  if (Node* score = Read<Node*>(inData, 1, nullptr)) _scoreTarget = NodeRef(score);
  if (Node* board = Read<Node*>(inData, 2, nullptr)) _blockBoard = NodeRef(board);

  Node* targets = Part("Targets");
  Node* title = Part("Board/Title");
  if (targets == nullptr || title == nullptr) return;
  if (_data.Blocks.empty()) {
    AnimationArt::SetFittedText(title->GetComponent<Text>(), UITheme::Localized("Daily.DAILY_TARGET_SCORE"), 40);
    AnimationArt::Title(targets, "Score", std::to_string(_data.TargetScore), 96, Color::White(), {}, {460, 130});
    return;
  }
  AnimationArt::SetFittedText(title->GetComponent<Text>(), UITheme::Localized("Daily.DAILY_TARGET_COLLECT"), 40);
  const float spacing = 130;
  // Centres the row on x 0: three items stand at -130, 0 and 130, two at -65 and 65. The early
  // return above matters here, because size() - 1 would wrap around for an empty list.
  const float first = -spacing * static_cast<float>(_data.Blocks.size() - 1) / 2;
  for (size_t i = 0; i < _data.Blocks.size(); ++i) {
    const auto& [picture, amount] = _data.Blocks[i];
    Node* item = AnimationArt::Group(targets, "Item" + std::to_string(i), {120, 150}, {first + spacing * i, 0});
    // This is the resting scale, which the quiet form shows as it is. Play starts from 0 and
    // returns to the same 0.8, so the two values must agree.
    AnimationArt::SetScale(item, 0.8f);
    AnimationArt::Picture(item, "Block", PictureLibrary::Has(picture) ? picture : "block_blue", {100, 100}, {0, 20});
    AnimationArt::Title(item, "Amount", std::to_string(amount), 40, Color::White(), {0, -52}, {120, 50});
  }
}

void DailyTargetShowingAnimation::Play() {
  Node* background = Part("Background");
  Node* board = Part("Board");
  Node* targets = Part("Targets");
  if (background == nullptr || board == nullptr || targets == nullptr) {
    Destroy();
    return;
  }
  auto* dim = background->GetComponent<Image>();
  dim->SetAlpha(0.5f);
  board->SetLocalPosition({0, 1100, 0});
  // The home position is read before the node is moved, because the drop has to end there: from y
  // 1070 back to -30 with Create's layout.
  Vector3 targetsHome = targets->LocalPosition();
  targets->SetLocalPosition({targetsHome.x, targetsHome.y + 1100, 0});
  for (const auto& item : targets->Children()) AnimationArt::SetScale(item.get(), 0);

  PlaySound(dropSound);
  Sequence sequence = Sequence::Create();
  sequence.Append(Tween::LocalMoveY(board, 0, 0.4f).SetEase(Ease::OutCirc));
  sequence.Join(Tween::LocalMoveY(targets, targetsHome.y, 0.4f).SetEase(Ease::OutCirc));
  // The time is the end of the drop and does not advance in the loop, so the items all pop in
  // together from 0.4 s to 0.7 s.
  float at = 0.4f;
  for (const auto& item : targets->Children()) {
    const float scale = item->Name() == "Score" ? 1.0f : 0.8f;
    sequence.Insert(at, Tween::Scale(item.get(), scale, 0.3f).SetEase(Ease::InOutBack));
  }
  sequence.AppendInterval(0.7f);
  sequence.AppendCallback([this] { PlaySound(flySound); });
  // This Append opens the exit step at 1.4 s (0.7 s of entrance plus the 0.7 s hold). The fades
  // and flights below are joined to it, so they start together, and the 0.4 s flights set its
  // length.
  sequence.Append(Tween::Fade(dim, 0, 0.2f).SetEase(Ease::Linear));
  for (Image* image : board->GetComponentsInChildren<Image>()) sequence.Join(Tween::Fade(image, 0, 0.2f));
  for (Text* text : board->GetComponentsInChildren<Text>()) sequence.Join(Tween::Fade(text, 0, 0.2f));
  // Each target flies to its place on the game screen.
  Node* destination = _data.Blocks.empty() ? _scoreTarget.Get() : _blockBoard.Get();
  size_t index = 0;
  const size_t count = targets->ChildCount();
  for (const auto& item : targets->Children()) {
    Vector2 to = destination != nullptr ? AnimationArt::NodeToAnchored(targets, destination) : Vector2{0, 560};
    // Keeps several items from landing on one point by spacing them 70 units apart around the
    // destination: three get offsets of -70, 0 and 70, two get -35 and 35.
    if (destination != nullptr && count > 1) to.x += (static_cast<float>(index) - (count - 1) / 2.0f) * 70;
    sequence.Join(Tween::LocalMove(item.get(), {to.x, to.y, 0}, 0.4f).SetEase(Ease::InQuint));
    sequence.Join(Tween::Scale(item.get(), 0.5f, 0.4f).SetEase(Ease::InQuint));
    ++index;
  }
  // Runs once the flights are over, at about 1.8 s.
  sequence.AppendCallback([this] {
    PlaySound(hitSound);
    Destroy();
  });
  _sequence = Track(sequence);
}

void DailyTargetShowingAnimation::Destroy() {
  if (IsFinished()) return;
  _sequence.Kill();
  TweenAnimation::Destroy();
}

// Only the dim needs setting, since Create and Setup already leave the board and items at their
// resting positions and scales.
void DailyTargetShowingAnimation::PrepareQuiet() {
  PlaySound(dropSound);
  // The board and its targets as they stand at the hold, over a lighter dim; nothing flies.
  if (Node* background = Part("Background")) background->GetComponent<Image>()->SetAlpha(0.35f);
}
