/*
 * Plays the award of a monthly trophy: it grows at its starting place, moves to the centre with
 * light and text, then flies to its destination and the popup hides itself. OnShowing resets the
 * parts Create built, then runs either the full sequence or the quiet one, which fades without
 * movement. Both are held in _sequence, so the old one is killed before a new one starts. Each
 * triggers DailyCalendarTrophyChangedEvent with None along the way and ends by calling Hide.
 */
#include "daily/DailyTrophyUpgradePopup.h"

#include "daily/DailyCalendarTrophyChangedEvent.h"
#include "engine/EngineSound.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/QuietMotion.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/theme/UITheme.h"

Color DailyTrophyUpgradePopup::TrophyColor(DailyTrophyType trophy) {
  switch (trophy) {
    case DailyTrophyType::Bronze: return Color::Hex(0xD08A4E);
    case DailyTrophyType::Silver: return Color::Hex(0xC9D3E6);
    case DailyTrophyType::Gold: return Color::Hex(0xF6CB45);
    case DailyTrophyType::None: break;
  }
  // Reached by None and by a value outside the enum, so a colour always comes back.
  return UITheme::Secondary;
}

DailyTrophyUpgradePopup* DailyTrophyUpgradePopup::Create(Node* layer) {
  Node* root = UITheme::StretchNode(layer, "DailyTrophyUpgradePopup");
  auto* popup = root->AddComponent<DailyTrophyUpgradePopup>();
  popup->animType = PopupAnimType::Fade;
  popup->_dim = root->AddComponent<Image>();
  popup->_dim->SetColor(Color(0, 0, 0, 0));
  popup->_light = UITheme::Picture(root, "Light", "glow", {0.5f, 0.5f}, {640, 640}, {0, 40}, Color(1, 0.92f, 0.6f, 0));
  popup->_trophyImage = UITheme::Icon(root, "Trophy", "icon_trophy", {0.5f, 0.5f}, 120, {0, 40});
  // The words sit on a plate of their own just under the trophy, so they read over whatever part
  // of the calendar lies below at any screen shape.
  Node* plate = UITheme::UiNode(root, "TextPlate", {0.5f, 0.5f}, {640, 136}, {0, TextY});
  popup->_textPlate = UITheme::Panel(plate, PlateColor);
  popup->_textPlate->SetRaycastTarget(false);
  popup->_text = UITheme::Label(root, "Text", UITheme::Localized("Daily.NEW_TROPHY"), {0.5f, 0.5f}, {560, 120}, {0, TextY},
                                UITheme::TitleSize, UITheme::OnColor, TextAlign::MiddleCenter, true);
  root->SetActive(false);
  return popup;
}

// Reads three entries by position: 0 is the trophy, 1 the node it starts from, 2 the node it flies
// to. Missing entries fall back to Bronze and to a point 200 below the centre.
void DailyTrophyUpgradePopup::OnShowing(const PopupData* inData) {
  _trophy = PopupDataRead::Get<DailyTrophyType>(inData, 0, DailyTrophyType::Bronze);
  Popup::OnShowing(inData);
  // Indexed by the enum's integer value, so the order must follow DailyTrophyType from None at 0
  // to Gold at 3. A new trophy type needs an entry here too.
  static const char* names[4] = {"Daily.TROPHY_NONE", "Daily.TROPHY_BRONZE", "Daily.TROPHY_SILVER", "Daily.TROPHY_GOLD"};
  _text->SetText(UITheme::Localized("Daily.NEW_TROPHY") + "\n" + UITheme::Localized(names[static_cast<int>(_trophy)]));
  _text->SetAlpha(0);
  _textPlate->SetAlpha(0);
  _dim->SetColor(Color(0.02f, 0.03f, 0.08f, 0));
  _light->SetAlpha(0);
  // Sets the whole colour, alpha included, because a quiet run leaves the trophy faded to 0.
  _trophyImage->SetColor(TrophyColor(_trophy));
  Node* trophy = &_trophyImage->GetNode();
  Node* light = &_light->GetNode();
  const Node* from = PopupDataRead::Get<const Node*>(inData, 1, nullptr);
  const Node* to = PopupDataRead::Get<const Node*>(inData, 2, nullptr);
  Node* root = &GetNode();
  // Converted to the root's own coordinates, since the trophy is a child of the root and is placed
  // by local position.
  const Vector2 start = from != nullptr ? AnimationArt::NodeToAnchored(root, from) : Vector2{0, -200};
  const Vector2 end = to != nullptr ? AnimationArt::NodeToAnchored(root, to) : Vector2{0, -200};
  _sequence.Kill(false);
  if (QuietMotion::IsOn()) {
    PlayQuiet();
    return;
  }
  // With a source node the trophy starts at half size, as if lifted from it; without one it grows
  // from nothing.
  trophy->SetLocalScale({from != nullptr ? 0.5f : 0.0f, from != nullptr ? 0.5f : 0.0f, 1});
  trophy->SetLocalPosition({start.x, start.y, 0});
  // Append starts a new step and Join runs alongside the last one appended. The steps take 0.7,
  // 1.0, 1.0, 1.0 (the hold) and 0.8 s, so Hide is called after 4.5 s and the event goes out at
  // 2.7 s, before the hold.
  _sequence = Sequence::Create();
  _sequence.AppendCallback([] { EngineSound::PlayOneShot("target_complete"); });
  _sequence.Append(Tween::Scale(trophy, 1.1f, 0.7f).SetEase(Ease::OutBack));
  _sequence.Join(Tween::Fade(_dim, 0.55f, 0.7f));
  _sequence.Append(Tween::LocalMove(trophy, {0, 40, 0}, 1.0f));
  _sequence.Join(Tween::Scale(trophy, 3.0f, 1.0f));
  _sequence.Append(Tween::Fade(_light, 0.8f, 1.0f));
  _sequence.Join(Tween::RotateZ(light, -90, 1.0f));
  _sequence.Join(Tween::Fade(_text, 1.0f, 1.0f));
  _sequence.Join(Tween::Fade(_textPlate, PlateColor.a, 1.0f));
  _sequence.AppendCallback([] { DailyCalendarTrophyChangedEvent::Trigger(DailyTrophyType::None); });
  _sequence.AppendInterval(1.0f);
  // Shrinks from 3 to 1.375 while travelling, so the 120-unit icon lands at a size of 165.
  _sequence.Append(Tween::Scale(trophy, 1.375f, 0.8f));
  _sequence.Join(Tween::LocalMove(trophy, {end.x, end.y, 0}, 0.8f).SetEase(Ease::InOutSine));
  _sequence.Join(Tween::Fade(_dim, 0, 0.8f));
  _sequence.Join(Tween::Fade(_light, 0, 0.2f));
  _sequence.Join(Tween::Fade(_text, 0, 0.6f));
  _sequence.Join(Tween::Fade(_textPlate, 0, 0.6f));
  _sequence.AppendCallback([this] { Hide(false); });
  // Unscaled time keeps the popup running while game time is slowed or stopped; otherwise it might
  // never reach its Hide call.
  _sequence.SetUnscaledTime().SetLink(&GetNode());
}

void DailyTrophyUpgradePopup::PlayQuiet() {
  // The trophy, its light and the text as they stand at the hold: the popup's own fade brings
  // them in, and they fade out together before it closes.
  Node* trophy = &_trophyImage->GetNode();
  trophy->SetLocalScale({3, 3, 1});
  trophy->SetLocalPosition({0, 40, 0});
  _dim->SetAlpha(0.45f);
  _light->SetAlpha(0.5f);
  _text->SetAlpha(1);
  _textPlate->SetAlpha(PlateColor.a);
  const float out = QuietMotion::FadeOutSeconds;
  _sequence = Sequence::Create();
  _sequence.AppendCallback([] { EngineSound::PlayOneShot("target_complete"); });
  // Waits out the popup's own fade-in, so the event and the hold begin once everything is fully
  // visible.
  _sequence.AppendInterval(animDuration);
  _sequence.AppendCallback([] { DailyCalendarTrophyChangedEvent::Trigger(DailyTrophyType::None); });
  _sequence.AppendInterval(QuietHoldSeconds);
  // The five fades share one duration and a linear ease, so the parts vanish together and Hide
  // follows with nothing left on screen.
  _sequence.Append(Tween::Fade(_dim, 0, out).SetEase(Ease::Linear));
  _sequence.Join(Tween::Fade(_trophyImage, 0, out).SetEase(Ease::Linear));
  _sequence.Join(Tween::Fade(_light, 0, out).SetEase(Ease::Linear));
  _sequence.Join(Tween::Fade(_text, 0, out).SetEase(Ease::Linear));
  _sequence.Join(Tween::Fade(_textPlate, 0, out).SetEase(Ease::Linear));
  _sequence.AppendCallback([this] { Hide(false); });
  _sequence.SetUnscaledTime().SetLink(&GetNode());
}

void DailyTrophyUpgradePopup::OnHiding() {
  // Covers a popup closed early: the remaining steps, including the event and the second Hide
  // call, must not run on after it.
  _sequence.Kill(false);
  Popup::OnHiding();
}
