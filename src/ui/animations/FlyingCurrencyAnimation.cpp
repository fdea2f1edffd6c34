/*
 * Flies a handful of coins from one place on screen to another and announces the gain when the
 * first one lands. Setup stores the currency, the end points and the numbers; Play gives each coin
 * its own sequence, and these share only the _arrived counter. That counter decides which landing
 * raises the events and which one ends the animation. The quiet form skips the flights:
 * PrepareQuiet places one coin and the amount, and OnQuietShown raises the same two events.
 */
#include "ui/animations/FlyingCurrencyAnimation.h"

#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/PictureLibrary.h"
#include "runtime/Text.h"
#include "services/CurrencySO.h"
#include "ui/animations/AnimationArt.h"
#include "ui/screens/CurrencyAccountDisplayUpdateEvent.h"
#include "ui/animations/FlyingCurrencyArrivedEvent.h"

#include <algorithm>

FlyingCurrencyAnimation* FlyingCurrencyAnimation::Create(Node* parent) {
  AnimationArt::EnsurePictures();
  Node* root = AnimationArt::Group(parent, "FlyingCurrency", {10, 10});
  auto* animation = root->AddComponent<FlyingCurrencyAnimation>();
  AnimationArt::Group(root, "Coins", {10, 10});
  AnimationArt::Title(root, "Amount", "+0", 52, Color::Hex(0xFFD54A), {}, {260, 80});
  return animation;
}

// The currency falls back to null rather than to its earlier value, and both Play and PrepareQuiet
// stop on null.
void FlyingCurrencyAnimation::Setup(const AnimationInData& inData) {
  _currency = Read<const CurrencySO*>(inData, 0, nullptr);
  if (Node* start = Read<Node*>(inData, 1, nullptr)) _start = NodeRef(start);
  if (Node* end = Read<Node*>(inData, 2, nullptr)) _end = NodeRef(end);
  // At least one coin is required because the landing of the last coin is what ends Play: 0
  // becomes 1, and 50 becomes 30.
  _coinCount = std::clamp(Read<int>(inData, 3, _coinCount), 1, 30);
  _amount = Read<int>(inData, 4, _amount);
}

void FlyingCurrencyAnimation::Play() {
  if (_currency == nullptr) {
    Log::Error("[FlyingCurrencyAnimation] In-data [0] must be the currency definition (const CurrencySO*)");
    Destroy();
    return;
  }
  PlaySound(soundRise);
  Node* root = &GetNode();
  Node* coins = Part("Coins");
  Node* amount = Part("Amount");
  if (coins == nullptr) {
    Destroy();
    return;
  }
  // Positions in the root's space: the root sits at the parent's centre.
  Node* parent = root->Parent();
  const Vector2 canvas = Canvas::Size();
  // Both ends are measured in the parent's space. Without objects they scale with the canvas: on
  // 1080 by 1920 the coins go from {0, -192} to about {324, 845}.
  Vector2 from = _start ? AnimationArt::NodeToAnchored(parent, _start.Get()) : Vector2{0, -canvas.y * 0.1f};
  Vector2 to = _end ? AnimationArt::NodeToAnchored(parent, _end.Get()) : Vector2{canvas.x * 0.3f, canvas.y * 0.44f};
  // Bend the way that keeps the flight on screen: left for targets on the right half.
  const float endScreenX = _end ? AnimationArt::ScreenPointOf(_end.Get()).x : Canvas::CanvasToScreen(canvas * 0.5f + to).x;
  // The comparison is made in canvas units counted from the left edge. The default end lies at 0.5
  // + 0.3 = 0.8 of the width, so that flight bends left.
  const bool bendLeft = Canvas::ScreenToCanvas({endScreenX, 0}).x >= canvas.x * 0.5f;

  const float coinSize = 72;
  const Vector3 columns[3] = {{-110, 0, 0}, {0, 0, 0}, {110, 0, 0}};
  const std::string picture =
      !_currency->Icon.empty() && PictureLibrary::Has(_currency->Icon) ? _currency->Icon : std::string("icon_coin");
  for (int i = 0; i < _coinCount; ++i) {
    Node* node = nullptr;
    if (_currency->Model != nullptr) {
      node = Node::Instantiate(*_currency->Model, coins);
      node->SetName("Coin" + std::to_string(i));
      node->SetActive(true);
    } else {
      node = &AnimationArt::Picture(coins, "Coin" + std::to_string(i), picture, {coinSize, coinSize})->GetNode();
    }
    // Coins fill the three columns in turn, and each further row spreads 15% wider. Coin 5 is in
    // column 2 of row 1, so its x offset is 110 * 1.15 = 126.5.
    const Vector3 start = Vector3{from.x, from.y, 0} + columns[i % 3] * (1.0f + 0.15f * static_cast<float>(i / 3));
    node->SetLocalPosition(start);
    AnimationArt::SetScale(node, 0);
    // Random offsets keep the coins from rising in lockstep, and each row climbs 24 higher: coin
    // 7, in row 2, rises between 198 and 268 units.
    const Vector3 risen{start.x + AnimationArt::RandomRange(-14, 14),
                        start.y + 150 + AnimationArt::RandomRange(0, 70) + 24.0f * static_cast<float>(i / 3), 0};
    const Vector3 end{to.x, to.y, 0};
    Vector3 mid = Lerp(risen, end, 0.5f);
    // Pushes the middle of the path 140 to 200 units sideways, by a different amount for each
    // coin, so the paths fan out before they meet at the end.
    mid.x += (bendLeft ? -1.0f : 1.0f) * (140 + AnimationArt::RandomRange(0, 60));
    mid.y += coinSize;  // forward of the straight line by the coin's size
    // With the default timings coin i lands at 1.2 + 0.06 * i seconds, so the last of six lands at
    // 1.5 s.
    const float delay = stagger * static_cast<float>(i);
    Sequence flight = Sequence::Create();
    flight.AppendInterval(delay);
    // Growth takes 0.6 of the rise, about 0.25 s, so a coin is at full size before it stops
    // climbing.
    flight.Append(Tween::Scale(node, 1.0f, riseDuration * 0.6f).SetEase(Ease::OutBack));
    flight.Join(Tween::LocalMove(node, risen, riseDuration).SetEase(Ease::OutBack));
    flight.Join(Tween::RotateZ(node, 360, riseDuration).SetEase(Ease::OutQuad));
    flight.AppendInterval(pauseDuration);
    flight.Append(Tween::Path(node, {mid, end}, flyDuration, 10, PathSpace::Local).SetEase(Ease::InOutSine));
    flight.Join(Tween::Scale(node, 0.0f, flyDuration).SetEase(Ease::InExpo));
    flight.AppendCallback([this] {
      PlaySound(soundArrive);
      if (++_arrived == 1) {
        // Raised for the first landing only, and with the full amount, so the number of coins
        // never changes what is reported. The count-up that follows lasts 0.06 * 5 + 0.5 = 0.8 s
        // for six coins.
        FlyingCurrencyArrivedEvent::Trigger(_currency->Type, _amount);
        // The wallet's balance counts up while the rest of the coins land.
        CurrencyAccountDisplayUpdateEvent::Trigger(_currency->Type, 0,
                                                   stagger * static_cast<float>(_coinCount - 1) + 0.5f);
      }
      // Checked after the events, because a single coin is both first and last and its events must
      // go out before the animation ends.
      if (_arrived == _coinCount) Destroy();
    });
    Track(flight);
  }
  if (amount != nullptr) {
    amount->SetActive(showAmount);
    if (auto* text = amount->GetComponent<Text>()) {
      text->SetText("+" + std::to_string(_amount));
      // Above the rising coins, so both read.
      amount->SetLocalPosition({from.x, from.y + 300, 0});
      // The amount climbs 100 units and has faded out by 1.0 s (0.65 + 0.35), before the first
      // coin lands at the default timings.
      Track(Tween::LocalMoveY(amount, from.y + 400, 0.9f).SetEase(Ease::OutCubic));
      Track(Tween::Fade(text, 0, 0.35f).SetDelay(0.65f).SetEase(Ease::InQuad));
    }
  }
}

void FlyingCurrencyAnimation::Destroy() {
  if (IsFinished()) return;
  StopTweens();
  TweenAnimation::Destroy();
}

void FlyingCurrencyAnimation::PrepareQuiet() {
  if (_currency == nullptr) {
    Log::Error("[FlyingCurrencyAnimation] In-data [0] must be the currency definition (const CurrencySO*)");
    Destroy();
    return;
  }
  // One coin and the amount show at the wallet and fade, instead of a flight of coins.
  Node* coins = Part("Coins");
  Node* amount = Part("Amount");
  if (coins == nullptr) {
    Destroy();
    return;
  }
  const Vector2 canvas = Canvas::Size();
  const Vector2 to = _end ? AnimationArt::NodeToAnchored(GetNode().Parent(), _end.Get())
                          : Vector2{canvas.x * 0.3f, canvas.y * 0.44f};
  const std::string picture =
      !_currency->Icon.empty() && PictureLibrary::Has(_currency->Icon) ? _currency->Icon : std::string("icon_coin");
  // The quiet form shows the icon picture even when the currency has a model.
  AnimationArt::Picture(coins, "Coin0", picture, {72, 72}, to);
  if (amount != nullptr) {
    amount->SetActive(showAmount);
    if (auto* text = amount->GetComponent<Text>()) text->SetText("+" + std::to_string(_amount));
    amount->SetLocalPosition({to.x, to.y - 80, 0});
  }
}

// Marks all the coins as landed and reports the full amount once. The count-up takes 0.5 s, which
// is Play's formula for a single coin.
void FlyingCurrencyAnimation::OnQuietShown() {
  PlaySound(soundArrive);
  _arrived = _coinCount;
  FlyingCurrencyArrivedEvent::Trigger(_currency->Type, _amount);
  CurrencyAccountDisplayUpdateEvent::Trigger(_currency->Type, 0, 0.5f);
}
