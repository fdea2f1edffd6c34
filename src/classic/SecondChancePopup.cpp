/*
 * Builds the revive offer, fills it for a showing and turns the player's choice into one answer.
 * Create lays out the widgets, Initialize ties the three buttons to their handlers, and OnShowing
 * reads the in-data, picks the tip, restarts the countdown and records which options are usable.
 * The two revive handlers check those flags before they go through Answer, which hides the popup
 * with the choice and the remembered cost. Declining has no such check, and the end of the
 * countdown shares its handler with the no-thanks button.
 */
#include "classic/SecondChancePopup.h"

#include "classic/ClassicDataManager.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "ui/screens/CountDownTimer.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <string>

namespace {
constexpr float OptionWidth = 460;
constexpr float OptionHeight = 104;

// An option button: the action on the left, an icon and a value on the right. Answers the
// button's node; `value` gets the value label.
Node* OptionButton(Node* parent, const std::string& name, const std::string& label, ButtonStyle style,
                   const std::string& icon, float y, Text** value) {
  Node* node = UITheme::MakeButton(parent, name, label, style, {0.5f, 1}, {OptionWidth, OptionHeight}, {0, y});
  Node* face = node->FindChild("Face");
  auto* labelRect = face->FindChild("Label")->GetComponent<RectTransform>();
  // The label is narrowed and moved left to leave the right side of the face to the price pill.
  labelRect->SetSizeDelta({216, OptionHeight - 16});
  labelRect->SetAnchoredPosition({-108, 2});
  // A darker pill holds the price, like a tag hung on the button.
  Node* pill = UITheme::UiNode(face, "Pill", {1, 0.5f}, {204, OptionHeight - 34}, {-112, 2});
  UITheme::Panel(pill, UITheme::LipColor(style).WithAlpha(0.55f), 0.7f)->SetRaycastTarget(false);
  Image* glyph = UITheme::Icon(pill, "Icon", icon, {0, 0.5f}, 48, {32, 0});
  Text* text = UITheme::Label(pill, "Value", "", {1, 0.5f}, {144, OptionHeight - 40}, {-76, 0},
                              UITheme::ButtonTextSize, UITheme::OnColor, TextAlign::MiddleCenter, true);
  text->SetShadow({true, Color(0, 0, 0, 0.22f), {0, -3}});
  // The pill dims with the button when the option is not usable.
  if (auto* wrapper = node->GetComponent<UIButton>()) {
    // Registering the value and the icon with the button lets them follow its state; both are
    // created here, after MakeButton has returned.
    wrapper->_textsOnButton.push_back(text);
    wrapper->_imagesOnButton.push_back(glyph);
  }
  if (value != nullptr) *value = text;
  return node;
}

Node* Hint(Node* parent, const std::string& name, const std::string& key, float y) {
  Text* text = UITheme::Label(parent, name, UITheme::Localized(key), {0.5f, 1}, {OptionWidth, 40}, {0, y},
                              UITheme::CaptionSize, UITheme::DangerLip, TextAlign::MiddleCenter, true);
  return &text->GetNode();
}
}  // namespace

SecondChancePopup* SecondChancePopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "SecondChancePopup", {UITheme::PopupWidth, 830}, "",
                                              "icon_heart");
  auto* popup = Popup::AttachTo<SecondChancePopup>(frame);
  // With the back key off, the offer closes from this class through a revive option, the no-thanks
  // button or the countdown.
  popup->canAndroidBackClosePopup = false;
  // The frame is built with an empty title, and its title label serves as the question, which
  // OnShowing fills in.
  popup->_questionText = frame.title;
  Node* content = frame.content;
  popup->_tipText = UITheme::Label(content, "Tip", "", {0.5f, 1}, {520, 84}, {0, -46}, UITheme::BodySize,
                                   UITheme::Ink, TextAlign::MiddleCenter, true);
  Node* timerSpot = UITheme::UiNode(content, "CountDownSpot", {0.5f, 1}, {140, 140}, {0, -170});
  popup->_countDownTimer = CountDownTimer::Create(timerSpot);
  // Kept from the offer's full look; this game shows neither.
  popup->_progressBar = UITheme::UiNode(content, "ProgressBar", {0.5f, 1}, {460, 28}, {0, -262});
  UITheme::Panel(popup->_progressBar, UITheme::CardInset, 0.4f)->SetRaycastTarget(false);
  popup->_progressBar->SetActive(false);
  popup->_arrowTarget = UITheme::UiNode(content, "ArrowTarget", {0.5f, 1}, {60, 60}, {0, -262});
  popup->_arrowTarget->SetActive(false);

  Node* gold = OptionButton(content, "GoldButton", UITheme::Localized("GameContinue.REVIVE"), ButtonStyle::Accent,
                            "icon_coin", -330, &popup->_goldPriceText);
  popup->_goldButton = gold->GetComponent<UIButton>();
  // A hint sits 72 below its button's position: -330 gives -402 here, and -450 gives -522 for the
  // video.
  popup->_goldInvalidHint = Hint(content, "GoldHint", "GameContinue.NOT_ENOUGH_GOLD", -402);
  Text* adsValue = nullptr;
  Node* ads = OptionButton(content, "AdsButton", UITheme::Localized("Common.WATCH_AD"), ButtonStyle::Primary,
                           "icon_play", -450, &adsValue);
  // The video's value is fixed text, so it is set once here, while the gold price is written at
  // each showing.
  adsValue->SetText(UITheme::Localized("Common.FREE"));
  popup->_adsButton = ads->GetComponent<UIButton>();
  popup->_adsInvalidHint = Hint(content, "AdsHint", "GameContinue.AD_NOT_READY", -522);
  popup->_noThanksButton = UITheme::MakeButton(content, "NoThanksButton", UITheme::Localized("Common.NO_THANKS"),
                                               ButtonStyle::Secondary, {0.5f, 0}, {300, 84}, {0, 56})
                               ->GetComponent<UIButton>();
  return popup;
}

// Names the period one step longer than the one beaten, so BEST_WEEK gives the month tip. Nothing
// is longer than BEST_EVER, so that case asks for a higher score instead.
std::string SecondChancePopup::ReviveTipKey(ScoreRecordType highestBeaten) {
  switch (highestBeaten) {
    case ScoreRecordType::NONE: return "GameContinue.SECOND_CHANCE_TODAY_SHORT";
    case ScoreRecordType::BEST_TODAY: return "GameContinue.SECOND_CHANCE_WEEK_SHORT";
    case ScoreRecordType::BEST_WEEK: return "GameContinue.SECOND_CHANCE_MONTH_SHORT";
    case ScoreRecordType::BEST_MONTH: return "GameContinue.SECOND_CHANCE_YEAR_SHORT";
    case ScoreRecordType::BEST_YEAR: return "GameContinue.SECOND_CHANCE_HISTORY_SHORT";
    case ScoreRecordType::BEST_EVER: return "GameContinue.GET_HIGHER_SCORE_SHORT";
  }
  // Reached for a value outside the enumeration, which gets the same tip as no record at all.
  return "GameContinue.SECOND_CHANCE_TODAY_SHORT";
}

void SecondChancePopup::Initialize() {
  Popup::Initialize();
  // The widget pointers are public and may be null, so a missing button is skipped here just as it
  // is in OnShowing.
  if (_adsButton != nullptr) _adsButton->AddListener([this] { OnEventWatchRewardAds(); });
  if (_goldButton != nullptr) _goldButton->AddListener([this] { OnEventUseGoldCoin(); });
  if (_noThanksButton != nullptr) _noThanksButton->AddListener([this] { OnEventNoTks(); });
}

// A usable option shows its button without the hint. An unusable one either disappears together
// with its hint (hideInvalid) or stays visible, not pressable, with the hint under it.
void SecondChancePopup::ShowOption(UIButton* button, Node* hint, bool usable, bool hideInvalid) {
  const bool shown = usable || !hideInvalid;
  if (button != nullptr) {
    button->GetNode().SetActive(shown);
    button->SetInteractable(usable);
  }
  if (hint != nullptr) hint->SetActive(shown && !usable);
}

void SecondChancePopup::OnShowing(const PopupData* inData) {
  const SecondChancePopupInData data = PopupDataRead::Get<SecondChancePopupInData>(inData, 0, {});
  if (_questionText != nullptr) _questionText->SetText(UITheme::Localized("Common.CONTINUE") + "?");
  const std::optional<ClassicGameStatistics> statistics = ClassicDataManager::GetStatistics();
  // Without stored statistics the offer counts as no record beaten, which leads to the tip for
  // today's record.
  const ScoreRecordType beaten = statistics ? statistics->GetHighestRecordBreakInGame() : ScoreRecordType::NONE;
  if (_tipText != nullptr) _tipText->SetText(UITheme::Localized(ReviveTipKey(beaten)));

  if (_progressBar != nullptr) _progressBar->SetActive(false);
  if (_arrowTarget != nullptr) _arrowTarget->SetActive(false);
  if (_countDownTimer != nullptr) {
    // Stopped and hidden before anything else, so that a countdown from an earlier showing cannot
    // decline this offer, and no old timer stays in view when ShowCountDown is false.
    _countDownTimer->StopCountDown();
    _countDownTimer->GetNode().SetActive(false);
    if (data.ShowCountDown) _countDownTimer->StartCountDown(data.CountDownTicks, [this] { OnEventNoTks(); });
  }

  _goldUsable = data.GoldButtonInteractable;
  // The price label and the remembered cost can differ. After a usable offer at 50, an unusable
  // one at 80 shows 80 while GoldCost and the out-data still say 50.
  if (_goldUsable) _goldCost = data.ReviveGoldCost;
  // A disabled gold button still shows what a revive costs.
  if (_goldPriceText != nullptr) _goldPriceText->SetText(std::to_string(data.ReviveGoldCost));
  ShowOption(_goldButton, _goldInvalidHint, _goldUsable, data.HideInvalidGoldButton);
  _adsUsable = data.AdsButtonInteractable;
  ShowOption(_adsButton, _adsInvalidHint, _adsUsable, data.HideInvalidAdsButton);
  Popup::OnShowing(inData);
}

void SecondChancePopup::OnHiding() {
  // A countdown left running would call OnEventNoTks on a popup that is already closing.
  if (_countDownTimer != nullptr) _countDownTimer->StopCountDown();
  _arrowGlow.Kill();
  Popup::OnHiding();
}

void SecondChancePopup::Answer(bool cancelled, GameContinueSelection selection) {
  // The order is part of the contract with the receiver: selection first, cost second. The data
  // lives on this stack frame, so the pointer is good only during the Hide call.
  const PopupData out{selection, _goldCost};
  Hide(cancelled, &out);
}

void SecondChancePopup::OnEventWatchRewardAds() {
  // The flag is tested here as well as on the button, because this handler is public and can be
  // called without a press.
  if (_adsUsable) Answer(false, GameContinueSelection::Advertisement);
}

void SecondChancePopup::OnEventUseGoldCoin() {
  if (_goldUsable) Answer(false, GameContinueSelection::Gold);
}

void SecondChancePopup::OnEventNoTks() { Answer(true, GameContinueSelection::Cancel); }
