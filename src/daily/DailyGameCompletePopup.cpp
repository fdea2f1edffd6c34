/*
 * Shows the celebration of a completed day and leads back to the calendar. Create builds the
 * lasting nodes, and each OnShowing resets them from the record passed in, then either lays a
 * timeline on _sequence or hands over to PlayQuiet. What a showing adds, the collected blocks and
 * the firework shells, is removed at hiding and again before the next showing. The timeline reads
 * _record long after OnShowing has returned, so the record is kept as a member.
 */
#include "daily/DailyGameCompletePopup.h"

#include "daily/DailyGameManager.h"

#include "common/DateUtil.h"
#include "content/LocalizationManager.h"
#include "engine/BlockInstanceManager.h"
#include "engine/BlockPictures.h"
#include "engine/EngineSound.h"
#include "engine/PlayEngine.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Image.h"
#include "daily/PopupTitleReveal.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "services/AdmobManager.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/QuietMotion.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <cmath>

namespace {
constexpr Color ShellTints[4] = {Color::Hex(0xFFD54A), Color::Hex(0xFF8FB1), Color::Hex(0x7CE8FF), Color::Hex(0xA6F07C)};
}

// Adds up the widgets and gaps to the left of the i-th one's centre, then shifts by half the row's
// width. For n = 3 and w = 110 the row is 3 * 110 + 2 * 32 = 394 wide, so the centres lie at 55 -
// 197 = -142, 197 - 197 = 0 and 339 - 197 = 142.
float DailyGameCompletePopup::RowX(int i, int n, float w) {
  return BlockSpacing * static_cast<float>(i) + w * (static_cast<float>(i) + 0.5f) -
         (w * static_cast<float>(n) + BlockSpacing * static_cast<float>(n - 1)) / 2;
}

DailyGameCompletePopup* DailyGameCompletePopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "DailyGameCompletePopup", {UITheme::PopupWidth, 640},
                                              UITheme::Localized("Daily.LEVEL_COMPLETE"), "icon_star");
  auto* popup = Popup::AttachTo<DailyGameCompletePopup>(frame);
  popup->_titleText = frame.title;
  popup->_titleMask = PopupTitleReveal::Wrap(frame.title);
  popup->_scoreContainer = UITheme::UiNode(frame.content, "ScoreTarget", {0.5f, 1}, {520, 200}, {0, -125});
  UITheme::Icon(popup->_scoreContainer, "ScoreImage", "icon_star", {0.5f, 1}, 110, {0, -60}, UITheme::Gold);
  popup->_scoreNumber = UITheme::Label(popup->_scoreContainer, "ScoreNumber", "0", {0.5f, 0}, {400, 70}, {0, 30},
                                       UITheme::DisplaySize, UITheme::Ink, TextAlign::MiddleCenter, true);
  // Takes the same place and size as the score container; OnShowing activates just one of the two.
  popup->_collectContainer = UITheme::UiNode(frame.content, "CollectTarget", {0.5f, 1}, {520, 200}, {0, -125});
  popup->_dateText = UITheme::Label(frame.content, "DateText", "", {0.5f, 0}, {520, 44}, {0, 212}, UITheme::HeadingSize,
                                    UITheme::Ink, TextAlign::MiddleCenter, true);
  popup->_completionText = UITheme::Label(frame.content, "CompletionText", UITheme::Localized("Daily.WELL_DONE"),
                                          {0.5f, 0}, {520, 40}, {0, 170}, UITheme::BodySize, UITheme::InkSoft);
  popup->_continueButton = UITheme::MakeButton(frame.content, "DailyCompleteContinueButton",
                                               UITheme::Localized("Common.CONTINUE"), ButtonStyle::Primary, {0.5f, 0},
                                               {360, UITheme::ButtonHeight}, {0, 70})
                               ->GetComponent<UIButton>();
  // Made last so the sparks fly over the card.
  popup->_fireworkLeft = AnimationArt::Group(frame.container, "FireworkLeft", {10, 10}, {-200, 340});
  popup->_fireworkRight = AnimationArt::Group(frame.container, "FireworkRight", {10, 10}, {200, 340});
  popup->_fireworkLeft->SetActive(false);
  popup->_fireworkRight->SetActive(false);
  return popup;
}

void DailyGameCompletePopup::Initialize() {
  Popup::Initialize();
  // Added here and not in OnShowing, where every showing would add a further listener to the same
  // button.
  if (_continueButton != nullptr) _continueButton->AddListener([this] { OnContinue(); });
}

void DailyGameCompletePopup::OnShowing(const PopupData* inData) {
  _record = PopupDataRead::Get<GameInstanceData>(inData, 0, GameInstanceData());
  _day = PopupDataRead::Text(inData, 1);
  // The old timeline goes first, so that none of its callbacks can run into the new showing.
  _sequence.Kill(false);
  for (Node* block : _blocks) Node::Destroy(block);
  _blocks.clear();
  Popup::OnShowing(inData);

  std::optional<DateTime> date = DateUtil::Parse(_day, DateUtil::DayPattern);
  // A day key that does not parse is shown as it stands.
  _dateText->SetText(date ? LocalizationManager::GetDateTimeLocaleString(*date, DateTimeLocalizationStringOutputType::DayAndMonth) : _day);
  _dateText->SetAlpha(0);
  _completionText->SetAlpha(0);
  // PlayQuiet leaves the button inactive until its callback runs, so a showing that ended earlier
  // would pass it on switched off. The zero scale then hides it until the timeline brings it in.
  _continueButton->GetNode().SetActive(true);
  _continueButton->GetNode().SetLocalScale({0, 0, 1});
  const bool scoreLevel = _record.GetTargetScore() > 0;
  _scoreContainer->SetActive(scoreLevel);
  _collectContainer->SetActive(!scoreLevel);
  _scoreNumber->SetText("0");
  ClearFireworks();

  PopupTitleReveal::Reset(_titleMask);
  _sequence = Sequence::Create();
  // PlayQuiet adds its own step to the new _sequence and finishes setting it up, so none of the
  // timed steps below may follow.
  if (QuietMotion::IsOn()) {
    PlayQuiet(scoreLevel);
    return;
  }
  _sequence.InsertCallback(1.0f, [this, scoreLevel] {
    EngineSound::PlayOneShot("target_complete");
    if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
      // Played on the parent of both containers, because _scoreContainer itself is inactive on a
      // block level.
      animations->Play("LightHalo", {0.5f, 0.29166666f}, _scoreContainer->Parent());
    }
    if (scoreLevel) {
      const float target = static_cast<float>(_record.GetTargetScore());
      Text* number = _scoreNumber;
      // The delay counts from this callback, so the number runs from 1.75 s to about 2.71 s of the
      // showing. Rounding down keeps the target from appearing early: on the way to 500, 499.9
      // still reads 499.
      Tween::Number(0, target, 0.9583333f, [number](float value) {
        number->SetText(std::to_string(static_cast<int>(std::floor(value))));
      }).SetDelay(0.75f).SetUnscaledTime().SetLink(_scoreContainer);
      return;
    }
    ShowCollectedBlocks(false);
  });
  _sequence.InsertCallback(2.46f, [this] { PopupTitleReveal::Play(_titleMask); });
  _sequence.InsertCallback(FireworksAt, [this] {
    PlayFirework(_fireworkLeft, 0);
    // Half a gap later than the left side, so the shells alternate: left at 0, 0.4 and 0.8 s,
    // right at 0.2, 0.6 and 1.0 s after this step.
    PlayFirework(_fireworkRight, FireworkShellGap / 2);
  });
  _sequence.InsertCallback(2.625f, [this] {
    Tween::Fade(_dateText, 1, 0.25f).SetUnscaledTime().SetLink(&_dateText->GetNode());
    Tween::Fade(_completionText, 1, 0.25f).SetUnscaledTime().SetLink(&_completionText->GetNode());
  });
  _sequence.InsertCallback(ContinueButtonAt, [this] {
    Node* button = &_continueButton->GetNode();
    // Jumps from zero to half size, then grows to full size by 7.625 s, with the overshoot of
    // OutBack.
    button->SetLocalScale({0.5f, 0.5f, 1});
    if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowInterstitial({});
    Tween::Scale(button, 1.0f, 1.625f).SetEase(Ease::OutBack).SetUnscaledTime().SetLink(button);
  });
  _sequence.SetUnscaledTime().SetLink(&GetNode());
}

void DailyGameCompletePopup::ShowCollectedBlocks(bool atOnce) {
  BlockInstanceManager* blocks = BlockInstanceManager::Instance();
  std::vector<const LevelTargetInfo*> shown;
  for (const LevelTargetInfo& target : _record.TargetInfo) {
    // Targets are filtered before anything is placed, so the row is centred on the blocks really
    // drawn. An entry in this list also proves that the manager exists and knows the block, which
    // the dereferences below rely on.
    if (target.Type == LevelTargetType::Block && blocks != nullptr && blocks->GetBlockSO(target.CollectBlockId)) shown.push_back(&target);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    Node* item = UITheme::UiNode(_collectContainer, "CollectedBlock", {0.5f, 0.5f}, {BlockWidth, 160});
    UITheme::Picture(item, "Block", BlockPictures::Ensure(*blocks->GetBlockSO(shown[i]->CollectBlockId)).Normal,
                     {0.5f, 1}, {96, 96}, {0, -50});
    // The required amount stands on both sides, as in "12/12", whatever progress the record holds.
    UITheme::Label(item, "Count", std::to_string(shown[i]->AmountRequire) + "/" + std::to_string(shown[i]->AmountRequire),
                   {0.5f, 0}, {BlockWidth, 40}, {0, 20}, UITheme::HeadingSize, UITheme::Ink, TextAlign::MiddleCenter, true);
    UITheme::Icon(item, "CompletedMark", "icon_check", {1, 1}, 40, {-14, -14}, UITheme::Primary);
    const float x = RowX(static_cast<int>(i), static_cast<int>(shown.size()), BlockWidth);
    if (atOnce) {
      item->SetLocalPosition({x, 0, 0});
    } else {
      // Starts at zero size and moves out to its place in the row while growing.
      item->SetLocalScale({0, 0, 1});
      Tween::LocalMoveX(item, x, 0.75f).SetEase(Ease::InCirc).SetUnscaledTime().SetLink(item);
      Tween::Scale(item, 1.0f, 0.75f).SetEase(Ease::InCirc).SetUnscaledTime().SetLink(item);
    }
    // Remembered so that OnHiding or the next OnShowing can destroy it.
    _blocks.push_back(item);
  }
}

// Relies on OnShowing having reset the page and created _sequence. The end state is set directly,
// and only the button waits on the sequence.
void DailyGameCompletePopup::PlayQuiet(bool scoreLevel) {
  // Reduced motion: the page as it stands at the end — title, date, the reached targets — comes in
  // with the popup's own fade; the halo plays its quiet form and the continue button fades in
  // once the halo has faded, with no pops, flights or fireworks.
  if (auto* rect = _titleMask->GetComponent<RectTransform>()) {
    rect->SetSizeDelta({PopupTitleReveal::FullWidth, UITheme::HeaderHeight});
  }
  _dateText->SetAlpha(1);
  _completionText->SetAlpha(1);
  EngineSound::PlayOneShot("target_complete");
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    animations->Play("LightHalo", {0.5f, 0.29166666f}, _scoreContainer->Parent());
  }
  if (scoreLevel) {
    _scoreNumber->SetText(std::to_string(_record.GetTargetScore()));
  } else {
    ShowCollectedBlocks(true);
  }
  Node* button = &_continueButton->GetNode();
  // Undoes the zero scale from OnShowing; here the button is hidden by being inactive, and it must
  // be active again before its fade starts.
  button->SetLocalScale({1, 1, 1});
  button->SetActive(false);
  _sequence.InsertCallback(QuietMotion::CelebrationSeconds, [button] {
    button->SetActive(true);
    QuietMotion::FadeInIfOn(button);
    if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowInterstitial({});
  });
  _sequence.SetUnscaledTime().SetLink(&GetNode());
}

// A few shells from one spot, each a wide coloured ring with a bright core, on real time.
void DailyGameCompletePopup::PlayFirework(Node* firework, float delay) {
  firework->SetActive(true);
  // One group per showing, so hiding the popup stops shells still to come.
  Node* shells = AnimationArt::Group(firework, "Shells", {10, 10});
  for (int shell = 0; shell < FireworkShells; ++shell) {
    // The delayed call looks the group up through a reference, so a shell that comes due after the
    // group is destroyed does nothing.
    NodeRef ref(shells);
    Tween::DelayedCall(delay + FireworkShellGap * static_cast<float>(shell), [ref, shell] {
      Node* node = ref.Get();
      if (node == nullptr) return;
      Node* spot = AnimationArt::Group(node, "Shell", {10, 10},
                                       {AnimationArt::RandomRange(-60, 60), AnimationArt::RandomRange(-30, 50)});
      // The random part is cut to a whole number and the remainder keeps the index within the four
      // tints: shell 2 with a draw of 3.6 gives (2 + 3) % 4 = 1.
      const Color tint = ShellTints[(shell + static_cast<int>(AnimationArt::RandomRange(0, 4))) % 4];
      AnimationArt::Burst(spot, 18, 90, 150, 1.0f, tint, 26, "anim_sparkle", true);
      AnimationArt::Burst(spot, 10, 30, 70, 0.7f, Color::Hex(0xFFF6D8), 18, "anim_sparkle", true);
      NodeRef spotRef(spot);
      // Each shell clears its own spot after 1.1 s, so spent ones do not pile up while the popup
      // stays open.
      Tween::DelayedCall(1.1f, [spotRef] {
        if (Node* done = spotRef.Get()) Node::Destroy(done);
      }).SetLink(spot).SetUnscaledTime();
      EngineSound::PlayOneShot("firework");
    }).SetLink(shells).SetUnscaledTime();
  }
}

// Destroying the shell groups also drops the shells still to come, as their delayed calls are
// linked to those groups. The two firework nodes themselves are kept, switched off, for the next
// showing.
void DailyGameCompletePopup::ClearFireworks() {
  for (Node* firework : {_fireworkLeft, _fireworkRight}) {
    for (const auto& child : firework->Children()) Node::Destroy(child.get());
    firework->SetActive(false);
  }
}

void DailyGameCompletePopup::OnContinue() {
  Hide(false);
  DailyGameManager::BackToCalendar();
}

void DailyGameCompletePopup::OnHiding() {
  // Killed before the cleanup, so no later step can add blocks or fireworks to a hidden popup.
  _sequence.Kill(false);
  for (Node* block : _blocks) Node::Destroy(block);
  _blocks.clear();
  ClearFireworks();
  // Done here and not in OnContinue, so play also stops when the popup is hidden in another way.
  if (PlayEngine* engine = PlayEngine::Instance()) engine->StopPlaying();
  Popup::OnHiding();
}
