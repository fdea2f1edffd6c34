/*
 * Draws a weighted random treasure, plays its opening as a chain of timed sequences and pays at
 * the end. OpenTreasureBox draws, announces the value and sends a ball of light from the chest.
 * UseTreasure then looks up the icon and text, PlayRewardAnimation shows them, FlyReward sends
 * them off, and FinishReward puts them back and calls Pay. The stages hand over in callbacks that
 * carry the treasure by value. Icons, texts and effect references are shared by successive
 * openings, so they are stopped or reset around each use.
 */
#include "classic/TreasureBox.h"

#include "common/RandomUtil.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "services/CurrencyManager.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/QuietMotion.h"
#include "ui/screens/CurrencyAccountDisplayUpdateEvent.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"
#include "ui/sounds/SoundManager.h"
#include "ui/theme/UITheme.h"

#include <array>
#include <string>

namespace {

// One row gives both effects and the amount text of a rarity their colour and sparkle count; Name
// only completes the text node's name.
struct RareLook {
  TreasureRareLevel Level;
  const char* Name;
  Color Tint;
  int Sparkles;
};
// Rarer treasures burst brighter and with more sparkles.
constexpr std::array<RareLook, 5> RareLooks = {{
    {TreasureRareLevel::Normal, "Normal", Color::Hex(0xBFE3FF), 10},
    {TreasureRareLevel::Rare, "Rare", Color::Hex(0x6EE07F), 14},
    {TreasureRareLevel::SuperRare, "SuperRare", Color::Hex(0x5FA8FF), 18},
    {TreasureRareLevel::SuperiorSuperRare, "SuperiorSuperRare", Color::Hex(0xC77DFF), 24},
    {TreasureRareLevel::UltraRare, "UltraRare", Color::Hex(0xFFB341), 32},
}};

TreasureEffectFactory OpenEffect(Color tint, int sparkles) {
  // The tint and count are captured by value because the factory is stored in the box's list and
  // runs long after this call has returned.
  return [tint, sparkles](Node* parent) {
    Node* effect = AnimationArt::Group(parent, "OpenEffect", {160, 160});
    AnimationArt::Picture(effect, "Ball", "glow", {150, 150}, {}, tint);
    AnimationArt::Picture(effect, "Core", "anim_sparkle", {70, 70}, {}, Color::White());
    AnimationArt::Burst(effect, sparkles, 60, 130, 0.7f, tint, 24);
    // Under reduced motion the whole group fades in; otherwise this call leaves it as built.
    QuietMotion::FadeInIfOn(effect);
    return effect;
  };
}

TreasureEffectFactory ShowingEffect(Color tint, int sparkles) {
  return [tint, sparkles](Node* parent) {
    Node* effect = AnimationArt::Group(parent, "ShowingEffect", {320, 320});
    Image* rays = AnimationArt::Picture(effect, "Rays", "anim_rays", {320, 320}, {}, tint.WithAlpha(0.55f));
    AnimationArt::Spin(&rays->GetNode(), 6);
    AnimationArt::Picture(effect, "Glow", "glow", {220, 220}, {}, tint.WithAlpha(0.8f));
    // The reveal is larger than the opening burst and carries eight more sparkles, so a Normal
    // treasure shows 18 here against 10 when the chest opens.
    AnimationArt::Burst(effect, sparkles + 8, 90, 200, 0.9f, tint, 28);
    QuietMotion::FadeInIfOn(effect);
    return effect;
  };
}

// A chest drawn from rounded panels: body, band, lid and a gem lock; the open one has its lid
// raised and a light inside.
Node* ChestArt(Node* parent, const std::string& name, bool open) {
  Node* chest = UITheme::UiNode(parent, name, {0.5f, 0.5f}, {120, 110});
  if (open) UITheme::Icon(chest, "Light", "glow", {0.5f, 0.5f}, 170, {0, 20}, UITheme::Gold.WithAlpha(0.8f));
  Node* body = UITheme::UiNode(chest, "Body", {0.5f, 0.5f}, {112, 62}, {0, -22});
  UITheme::Panel(body, Color::Hex(0xA0612E), 0.45f);
  Node* band = UITheme::UiNode(body, "Band", {0.5f, 0.5f}, {112, 12}, {0, 10});
  UITheme::Panel(band, UITheme::Gold, 0.2f);
  // The open lid sits 18 higher and 8 to the left of the closed one, and is tilted below.
  Node* lid = UITheme::UiNode(chest, "Lid", {0.5f, 0.5f}, {120, 40}, open ? Vector2{-8, 40} : Vector2{0, 22});
  UITheme::Panel(lid, Color::Hex(0xC27A3A), 0.6f);
  if (open) lid->SetLocalEulerAngles({0, 0, 18});
  UITheme::Icon(chest, "Lock", "icon_gem", {0.5f, 0.5f}, 30, open ? Vector2{0, -12} : Vector2{0, 2}, UITheme::Gold);
  return chest;
}

}  // namespace

// The last two figures of an entry are its amount and its weight. The weights add up to 100 (66
// for score, 34 for gold), so each reads as a percentage: 50 score comes up in about 34 of 100
// openings, 100 gold in about 1. Changing one weight shifts the odds of all the others.
std::vector<Treasure> TreasureBox::DefaultTreasureList() {
  using T = TreasureType;
  using R = TreasureRareLevel;
  // Mostly small score gifts; gold is rarer, and the big prizes come seldom.
  return {
      {T::ClassicModeScore, R::Normal, 50, 34},  {T::ClassicModeScore, R::Rare, 100, 20},
      {T::ClassicModeScore, R::SuperRare, 200, 9}, {T::ClassicModeScore, R::SuperiorSuperRare, 500, 3},
      {T::GoldCoin, R::Normal, 5, 16},           {T::GoldCoin, R::Rare, 10, 10},
      {T::GoldCoin, R::SuperRare, 20, 5},        {T::GoldCoin, R::SuperiorSuperRare, 50, 2},
      {T::GoldCoin, R::UltraRare, 100, 1},
  };
}

TreasureBox* TreasureBox::Create(Node* parent) {
  // Both picture sets are prepared before any art is built, since the chest and the effects refer
  // to pictures by name.
  UITheme::EnsurePictures();
  AnimationArt::EnsurePictures();
  Node* root = UITheme::UiNode(parent, "TreasureBox", {0.5f, 0.5f}, {130, 120});
  auto* box = root->AddComponent<TreasureBox>();
  box->closedBoxImage = ChestArt(root, "ClosedBox", false);
  box->openBoxImage = ChestArt(root, "OpenBox", true);
  box->openBoxImage->SetActive(false);
  // The reward shows at this offset from the chest; the light ball flies here and the reveal is
  // centred on it.
  box->treasureAnimationContainer = AnimationArt::Group(root, "TreasureAnimationContainer", {10, 10}, {-220, -300});
  box->iconsContainer = AnimationArt::Group(root, "Icons", {10, 10});
  box->textsContainer = AnimationArt::Group(root, "Texts", {10, 10});

  for (const RareLook& look : RareLooks) {
    RareLevelInfo info;
    info.RareType = look.Level;
    info.TreasureBoxOpenParticle = OpenEffect(look.Tint, look.Sparkles);
    info.ShowingParticle = ShowingEffect(look.Tint, look.Sparkles);
    // Each rarity owns one text label, made once and reused. It stays hidden and empty until a
    // reward of that rarity writes its amount.
    info.ShowingText = AnimationArt::Title(box->textsContainer, std::string("Text") + look.Name, "", 56, look.Tint, {},
                                           {360, 90});
    info.ShowingText->GetNode().SetActive(false);
    box->rareLevelList.push_back(info);
  }
  Image* scoreIcon = AnimationArt::Picture(box->iconsContainer, "ScoreIcon", "icon_star", {110, 110}, {}, UITheme::Gold);
  Image* goldIcon = AnimationArt::Picture(box->iconsContainer, "GoldIcon", "icon_coin", {90, 90}, {}, UITheme::Gold);
  scoreIcon->GetNode().SetActive(false);
  goldIcon->GetNode().SetActive(false);
  // The fly target is left empty, so FlyToPosition uses its fallbacks until SetFlyTo names a node.
  box->treasureTypeList.push_back({TreasureType::ClassicModeScore, &scoreIcon->GetNode(), {}});
  box->treasureTypeList.push_back({TreasureType::GoldCoin, &goldIcon->GetNode(), {}});
  box->treasureList = DefaultTreasureList();
  return box;
}

// The weights are copied in list order, so the index drawn from them also selects the treasure. An
// empty list gives no treasure, which keeps the draw from running on no weights.
std::optional<Treasure> TreasureBox::DrawTreasure() const {
  if (treasureList.empty()) return std::nullopt;
  std::vector<float> weights;
  weights.reserve(treasureList.size());
  for (const Treasure& treasure : treasureList) weights.push_back(treasure.Probability);
  const int index = RandomUtil::SpecifyProbabilityRandom(weights);
  return treasureList[static_cast<size_t>(index)];
}

// Climbs to the top of the node tree and searches down from there, because the gold display is not
// expected below the chest. The first gold widget with an icon wins; null means there is none.
Node* TreasureBox::FindGoldIcon() const {
  Node* root = &GetNode();
  while (root->Parent() != nullptr) root = root->Parent();
  for (auto* widget : root->GetComponentsInChildren<CurrencyAccountDisplayWidget>(true)) {
    if (widget->Currency() == CurrencyType::GoldCoin && widget->IconNode() != nullptr) return widget->IconNode();
  }
  return nullptr;
}

void TreasureBox::SetFlyTo(TreasureType type, Node* target) {
  for (TreasureTypeInfo& info : treasureTypeList) {
    if (info.Type == type) info.TreasureAnimationFlyTo = NodeRef(target);
  }
}

const TreasureTypeInfo* TreasureBox::GetTypeInfo(TreasureType type) const {
  for (const TreasureTypeInfo& info : treasureTypeList) {
    // An entry without an icon counts as missing, so callers may use Icon without a check of their
    // own.
    if (info.Type == type && info.Icon != nullptr) return &info;
  }
  return nullptr;
}

const RareLevelInfo* TreasureBox::GetRareLevelInfo(TreasureRareLevel level) const {
  for (const RareLevelInfo& info : rareLevelList) {
    // As with the icons, a level without a text label counts as missing, so a non-null result has
    // a usable ShowingText.
    if (info.RareType == level && info.ShowingText != nullptr) return &info;
  }
  return nullptr;
}

void TreasureBox::PlayClip(const std::string& clip) const {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->SoundPlayOneShot(clip);
}

void TreasureBox::DestroyEffect(NodeRef& effect) {
  // With reduced motion the light fades rather than going out at once.
  if (Node* node = effect.Get()) QuietMotion::Remove(node);
  // The reference is emptied whether or not the node still existed, so a second call does nothing.
  effect = NodeRef();
}

void TreasureBox::ShowOpen(bool open) {
  _isOpen = open;
  if (closedBoxImage) closedBoxImage->SetActive(!open);
  if (openBoxImage) openBoxImage->SetActive(open);
}

// The TreasureValue event goes out at once with the drawn result, while payment waits for the end
// of the animation. With an empty treasure list the chest stays closed and nothing is announced.
void TreasureBox::OpenTreasureBox() {
  const std::optional<Treasure> drawn = DrawTreasure();
  if (!drawn) return;
  const Treasure treasure = *drawn;
  TreasureEvent::Trigger(TreasureEventType::TreasureValue, treasure.Type, treasure.Value);

  ShowOpen(true);
  PlayClip(boxOpenClip);
  DestroyEffect(_openBoxEffect);
  Node* container = treasureAnimationContainer ? treasureAnimationContainer : &GetNode();
  const RareLevelInfo* rare = GetRareLevelInfo(treasure.RareLevel);
  if (rare && rare->TreasureBoxOpenParticle) {
    if (Node* effect = rare->TreasureBoxOpenParticle(container)) {
      // The effect is a child of the reward container but has to start at the chest, so its world
      // position is set after creation.
      effect->SetPosition(GetNode().Position());
      _openBoxEffect = NodeRef(effect);
    }
  }

  // The opening effect becomes the light ball that rises and flies to where the reward shows.
  DestroyEffect(_movingEffect);
  // Ownership moves from one reference to the other. Emptying _openBoxEffect matters, because
  // otherwise the next opening or OnDestroy would remove the same node through both.
  _movingEffect = _openBoxEffect;
  _openBoxEffect = NodeRef();
  Node* ball = _movingEffect.Get();
  Sequence flight = Sequence::Create();
  // With reduced motion the light stays where the chest opened and fades there.
  if (ball != nullptr && !QuietMotion::IsOn()) {
    // The ball first rises straight up, then flies to the container; Join makes it change size
    // during that second move.
    const Vector3 start = ball->Position();
    flight.Append(Tween::Move(ball, {start.x, start.y + RiseHeight, start.z}, RiseDuration))
        .Append(Tween::Move(ball, container->Position(), FlyDuration).SetEase(Ease::InCirc))
        .Join(Tween::Scale(ball, flightEndScale, GrowDuration).SetEase(Ease::InCirc));
  } else {
    // Waits as long as the rise and the flight together, so the reward comes at the same moment
    // with or without a moving ball.
    flight.AppendInterval(RiseDuration + FlyDuration);
  }
  // The clip is placed at a fixed time from the start of the sequence, while the reward callback
  // comes after everything else has ended.
  flight.InsertCallback(FlyClipDelay, [this] { PlayClip(lightBallFlyClip); })
      .AppendCallback([this, treasure] {
        UseTreasure(treasure);
        ShowOpen(false);
      })
      .SetLink(&GetNode());
}

void TreasureBox::UseTreasure(const Treasure& treasure) {
  const TreasureTypeInfo* type = GetTypeInfo(treasure.Type);
  const RareLevelInfo* rare = GetRareLevelInfo(treasure.RareLevel);
  // Sent before the look is checked, so a score treasure paid without animation still gives a
  // TreasureUiStart followed by the TreasureUiEnd from Pay.
  if (treasure.Type == TreasureType::ClassicModeScore) {
    TreasureEvent::Trigger(TreasureEventType::TreasureUiStart, treasure.Type, treasure.Value);
  }
  // A gap in the configured looks costs the player only the animation: the light ball is removed
  // and the treasure is paid at once.
  if (type == nullptr || rare == nullptr) {
    Log::Error("Treasure has no configured look, paid without its animation: type {} rare level {}",
               static_cast<int>(treasure.Type), static_cast<int>(treasure.RareLevel));
    DestroyEffect(_movingEffect);
    Pay(treasure);
    return;
  }
  PlayRewardAnimation(treasure, *type, *rare);
}

// A target set through SetFlyTo comes first, then the gold display's icon for gold, and last the
// chest itself.
Vector3 TreasureBox::FlyToPosition(const TreasureTypeInfo& type) const {
  if (Node* target = type.TreasureAnimationFlyTo.Get()) return target->Position();
  if (type.Type == TreasureType::GoldCoin) {
    if (Node* icon = FindGoldIcon()) return icon->Position();
  }
  return GetNode().Position();
}

void TreasureBox::PlayRewardAnimation(const Treasure& treasure, const TreasureTypeInfo& type,
                                      const RareLevelInfo& rare) {
  const bool gold = treasure.Type == TreasureType::GoldCoin;
  Node* container = treasureAnimationContainer ? treasureAnimationContainer : &GetNode();
  Node* icon = type.Icon;
  Node* text = &rare.ShowingText->GetNode();
  // The icon and the label are reused, so tweens from an earlier reward have to end before the new
  // start values are set, or they would keep overwriting them.
  Tween::Kill(icon);
  Tween::Kill(text);

  // With false the node keeps its local values under the new parent; position and rotation are
  // then set afresh for this reward.
  icon->SetParent(container, false);
  icon->SetLocalPosition(gold ? Vector3{0, 0, -180} : Vector3{});
  icon->SetLocalEulerAngles({});
  // The score icon grows from nothing. Gold starts from the size it already has, which
  // FinishReward leaves at 1.
  if (!gold) AnimationArt::SetScale(icon, 0);
  icon->SetActive(true);
  rare.ShowingText->SetText("+ " + std::to_string(treasure.Value));
  text->SetParent(container, false);
  text->SetLocalPosition(gold ? Vector3{0, 100, 0} : Vector3{0, 75, 0});
  AnimationArt::SetScale(text, 0.5f);
  text->SetActive(true);

  Sequence show = Sequence::Create();
  const bool quiet = QuietMotion::IsOn();
  if (quiet) {
    // Reduced motion: the reward fades in at its size instead of popping up and turning.
    AnimationArt::SetScale(text, 1);
    // Final sizes are set directly because no scale tween runs on this path; the interval below
    // keeps the reward on screen for the same RewardShowDuration.
    AnimationArt::SetScale(icon, gold ? GoldIconScale : 1.0f);
    QuietMotion::FadeInIfOn(icon);
    QuietMotion::FadeInIfOn(text);
    show.AppendInterval(RewardShowDuration);
  } else {
    show.Insert(0, Tween::Scale(text, 1.0f, RewardShowDuration).SetEase(Ease::OutExpo))
        .Insert(0, Tween::Scale(icon, gold ? GoldIconScale : 1.0f, RewardShowDuration).SetEase(Ease::OutExpo));
  }
  if (gold && !quiet) {
    show.Insert(0, Tween::RotateY(icon, 360, GoldSpinTurnDuration).SetFrom(0.0f).SetEase(Ease::Linear)
                       .SetLoops(GoldSpinTurns));
  }
  // Only the level is captured, and the look is searched again when the callback runs, so no
  // reference into rareLevelList has to outlive this call.
  const TreasureRareLevel level = treasure.RareLevel;
  // Though added last, this callback runs at the start of the sequence: the light ball vanishes
  // just as the reveal effect and the explosion sound begin.
  show.PrependCallback([this, container, level] {
        DestroyEffect(_movingEffect);
        DestroyEffect(_showingEffect);
        const RareLevelInfo* look = GetRareLevelInfo(level);
        if (look && look->ShowingParticle) {
          if (Node* effect = look->ShowingParticle(container)) {
            effect->SetPosition(container->Position());
            _showingEffect = NodeRef(effect);
          }
        }
        PlayClip(lightBallExplodeClip);
      })
      .AppendCallback([this, treasure] { FlyReward(treasure); })
      .SetLink(&GetNode());
}

void TreasureBox::FlyReward(const Treasure& treasure) {
  const TreasureTypeInfo* type = GetTypeInfo(treasure.Type);
  const RareLevelInfo* rare = GetRareLevelInfo(treasure.RareLevel);
  if (type == nullptr || rare == nullptr) return;
  const bool gold = treasure.Type == TreasureType::GoldCoin;
  Node* icon = type->Icon;
  Node* text = &rare->ShowingText->GetNode();
  if (QuietMotion::IsOn()) {
    // Reduced motion: the reward fades where it showed instead of flying to its place.
    QuietMotion::FadeOut(icon, RewardFlyDuration);
    QuietMotion::FadeOut(text, RewardFlyDuration);
    Sequence::Create()
        .AppendInterval(RewardFlyDuration)
        .AppendCallback([this, treasure] { FinishReward(treasure); })
        .SetLink(&GetNode());
    return;
  }
  // The target position is read once at the start of the flight; a target that moves afterwards is
  // not followed.
  const Vector3 target = FlyToPosition(*type);
  Sequence::Create()
      .Insert(0, Tween::Scale(icon, gold ? 1.0f : 0.0f, RewardFlyDuration).SetEase(Ease::Linear))
      .Insert(0, Tween::Move(icon, target, RewardFlyDuration))
      .Insert(0, Tween::Move(text, target, RewardFlyDuration))
      .Insert(0, Tween::Scale(text, 0.0f, RewardFlyDuration).SetEase(Ease::Linear))
      .AppendCallback([this, treasure] { FinishReward(treasure); })
      .SetLink(&GetNode());
}

// Undoes what showing and flying did to the shared icon and label (parent, visibility, fade,
// rotation, scale), so the next reward starts from a known state. Payment comes last, once the
// reward has left the screen.
void TreasureBox::FinishReward(const Treasure& treasure) {
  DestroyEffect(_showingEffect);
  const TreasureTypeInfo* type = GetTypeInfo(treasure.Type);
  const RareLevelInfo* rare = GetRareLevelInfo(treasure.RareLevel);
  if (type != nullptr) {
    if (iconsContainer) type->Icon->SetParent(iconsContainer, false);
    type->Icon->SetActive(false);
    // The reduced-motion path fades the icon out, and without this it would still be faded at its
    // next showing.
    QuietMotion::ClearFade(type->Icon);
    type->Icon->SetLocalEulerAngles({});
    AnimationArt::SetScale(type->Icon, 1);
  }
  if (rare != nullptr) {
    Node* text = &rare->ShowingText->GetNode();
    if (textsContainer) text->SetParent(textsContainer, false);
    text->SetActive(false);
    QuietMotion::ClearFade(text);
    AnimationArt::SetScale(text, 1);
    text->SetPosition(GetNode().Position());
  }
  Pay(treasure);
}
// Score is not added here: the TreasureUiEnd event carries the amount to whoever listens. Gold
// goes straight into the wallet, and a missing wallet is logged and ends the payment.
void TreasureBox::Pay(const Treasure& treasure) {
  if (treasure.Type == TreasureType::ClassicModeScore) {
    TreasureEvent::Trigger(TreasureEventType::TreasureUiEnd, treasure.Type, treasure.Value);
    return;
  }
  CurrencyManager* wallet = CurrencyManager::Instance();
  if (wallet == nullptr) {
    Log::Error("Treasure gold could not be paid: no wallet in the scene");
    return;
  }
  wallet->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::TreasureBox, treasure.Value);
  // Sent after the wallet has changed, so a display that reads the balance on this event finds the
  // new amount.
  CurrencyAccountDisplayUpdateEvent::Trigger(CurrencyType::GoldCoin, 0, 1);
}

void TreasureBox::OnDestroy() {
  // Effects can sit under a container that is not part of the box, so they are removed explicitly;
  // references already empty are skipped.
  DestroyEffect(_openBoxEffect);
  DestroyEffect(_movingEffect);
  DestroyEffect(_showingEffect);
}
