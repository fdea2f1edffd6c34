/*
 * Turns game-start and score events into what the record board shows. Each event handler reads the
 * stored statistics afresh, asks them for the next target at the current score and keeps it in
 * _recordType, so a later event can tell a new target from the old one. A target that changes with
 * the score rolls a second text block in; the other paths rewrite the block already there. _roll,
 * _incoming and _textContent belong together: the roll's last callback makes the incoming block
 * the current one, so the roll is completed before another start or roll.
 */
#include "classic/ClassicScoreRecordsDisplay.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameStartEvent.h"
#include "classic/ClassicScoreDisplayChangeEvent.h"
#include "classic/ClassicStatisticsPage.h"
#include "runtime/Button.h"
#include "runtime/ClipMask.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/LightSweep.h"
#include "ui/animations/QuietMotion.h"
#include "ui/animations/RecordTargetTextContent.h"
#include "ui/animations/StarsSurroundTargetBoard.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr Vector2 BoardSize{390, 132};
constexpr Vector2 MaskSize{262, 120};
constexpr float TextScale = 0.6f;

// With no stored statistics this yields default ones, so the handlers need no empty case of their
// own.
ClassicGameStatistics StoredStatistics() { return ClassicDataManager::GetStatistics().value_or(ClassicGameStatistics{}); }

RecordTargetTextContent* MakeTextContent(Node* mask) {
  RecordTargetTextContent* content = RecordTargetTextContent::Create(mask);
  AnimationArt::SetScale(&content->GetNode(), TextScale);
  return content;
}
}  // namespace

ClassicScoreRecordsDisplay* ClassicScoreRecordsDisplay::Create(Node* parent) {
  UITheme::EnsurePictures();
  AnimationArt::EnsurePictures();
  Node* root = UITheme::UiNode(parent, "ClassicScoreRecordsDisplay", {0.5f, 0.5f}, BoardSize);
  // A deep plate with a gold rim: the trophy shelf the current score chases.
  Node* rim = UITheme::StretchNode(root, "Rim");
  // The rim takes the touch: a tap anywhere on the board opens the statistics page.
  Image* rimImage = UITheme::Panel(rim, UITheme::AccentLip, 1.0f);
  Node* plate = UITheme::StretchNode(root, "Plate", 4);
  // Plate, sheen and disc refuse raycasts so that a tap on them reaches the rim, the button's
  // target graphic.
  UITheme::Panel(plate, UITheme::BackgroundDeep, 0.9f)->SetRaycastTarget(false);
  Node* sheen = UITheme::UiNode(plate, "Sheen", {0.5f, 1}, {BoardSize.x - 24, 40}, {0, -8}, {0.5f, 1});
  UITheme::Panel(sheen, Color(1, 1, 1, 0.07f), 0.6f)->SetRaycastTarget(false);
  Node* medallion = UITheme::UiNode(root, "Medallion", {0, 0.5f}, {104, 104}, {66, 0});
  auto* disc = medallion->AddComponent<Image>("circle");
  disc->SetColor(UITheme::Gold.WithAlpha(0.18f));
  disc->SetRaycastTarget(false);
  auto* display = root->AddComponent<ClassicScoreRecordsDisplay>();
  display->_crownIcon = &UITheme::Icon(medallion, "Crown", "icon_crown", {0.5f, 0.5f}, 78, {0, 2}, UITheme::Gold)
                             ->GetNode();
  // With centred pivots the mask's middle lies 262 / 2 + 10 = 141 in from the right edge. It then
  // spans x 118 to 380 of the board's 390, starting where the medallion (centre 66, width 104, so
  // 14 to 118) ends.
  display->_mask = UITheme::UiNode(root, "Mask", {1, 0.5f}, MaskSize, {-MaskSize.x / 2 - 10, 0});
  display->_mask->AddComponent<ClipMask>();
  display->textContentTemplate = MakeTextContent;
  display->_textContent = MakeTextContent(display->_mask);
  auto* button = root->AddComponent<Button>();
  button->SetTargetGraphic(rimImage);
  button->SetPressedTint({0.9f, 0.9f, 0.9f, 1});
  root->AddComponent<UIButton>()->AddListener([display] {
    // While a new game introduces its target the board is hidden under that animation, which
    // would also cover the page.
    if (display->_crownIcon != nullptr && !display->_crownIcon->IsActiveSelf()) return;
    ClassicStatisticsPage::Open();
  });
  return display;
}

// The switch has no default, so a compiler can warn about a type without a case; the last return
// covers values outside the enum.
std::string ClassicScoreRecordsDisplay::LabelKey(ScoreRecordType recordType) {
  switch (recordType) {
    case ScoreRecordType::BEST_TODAY: return "ScoreRecord.DAILY_BEST_SCORE";
    case ScoreRecordType::BEST_WEEK: return "ScoreRecord.WEEKLY_BEST_SCORE";
    case ScoreRecordType::BEST_MONTH: return "ScoreRecord.MONTHLY_BEST_SCORE";
    case ScoreRecordType::BEST_YEAR: return "ScoreRecord.YEARLY_BEST_SCORE";
    case ScoreRecordType::BEST_EVER: return "ScoreRecord.ALLTIME_BEST_SCORE";
    case ScoreRecordType::NONE: return "";
  }
  return "";
}

void ClassicScoreRecordsDisplay::OnEnable() {
  SubscribeWhileEnabled<ClassicGameStartEvent>([this](const ClassicGameStartEvent& e) { HandleGameStart(e); });
  SubscribeWhileEnabled<ClassicScoreDisplayChangeEvent>(
      [this](const ClassicScoreDisplayChangeEvent& e) { HandleScoreChange(e); });
}

void ClassicScoreRecordsDisplay::OnDisable() {
  // A roll cut short lands where it was going.
  if (_roll.IsActive()) _roll.Complete();
  // The spin ends at 360 degrees, where the cosine is 1, so completing it leaves the crown at full
  // width.
  _spin.Complete();
}

void ClassicScoreRecordsDisplay::HandleGameStart(const ClassicGameStartEvent& event) {
  if (event.NewGame) {
    HandleNewGameStart();
  } else {
    HandleGameContinue(event.Score);
  }
}

void ClassicScoreRecordsDisplay::HandleScoreChange(const ClassicScoreDisplayChangeEvent& event) {
  HandleScoreDisplayChanged(event.Score);
}

// Completing the roll first leaves a single text block to hide. The crown's inactive state doubles
// as the flag that makes the tap listener ignore taps, so whatever ends the introduction must go
// through BackToNormalDisplayMode, which turns it on again.
void ClassicScoreRecordsDisplay::HandleNewGameStart() {
  if (_roll.IsActive()) _roll.Complete();
  const ClassicGameStatistics statistics = StoredStatistics();
  const ScoreRecordType target = statistics.GetNextRecordTargetInGame(0);
  _recordType = target;
  const int32_t value = statistics.GetRecord(target);
  if (_crownIcon != nullptr) _crownIcon->SetActive(false);
  if (_textContent != nullptr) _textContent->GetNode().SetActive(false);
  TweenAnimation* showing = nullptr;
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    // The callback holds a NodeRef instead of this, because the board may be destroyed before the
    // animation ends; it then finds no node and does nothing.
    NodeRef self(&GetNode());
    showing = animations->Play("RecordTargetShowing",
                               {UITheme::Localized(LabelKey(target)), std::to_string(value), &GetNode()}, [self] {
                                 Node* node = self.Get();
                                 if (auto* display = node ? node->GetComponent<ClassicScoreRecordsDisplay>() : nullptr) {
                                   display->BackToNormalDisplayMode();
                                 }
                               });
  }
  // Without the introduction the board must not stay hidden.
  if (showing == nullptr) BackToNormalDisplayMode();
  SetTextContent(target, value);
}

void ClassicScoreRecordsDisplay::BackToNormalDisplayMode() {
  if (_crownIcon != nullptr) _crownIcon->SetActive(true);
  if (_textContent != nullptr) _textContent->GetNode().SetActive(true);
  PlayStarBurst();
}

void ClassicScoreRecordsDisplay::HandleGameContinue(int32_t score) {
  if (_roll.IsActive()) _roll.Complete();
  const ClassicGameStatistics statistics = StoredStatistics();
  const ScoreRecordType target = statistics.GetNextRecordTargetInGame(score);
  _recordType = target;
  SetTextContent(target, statistics.GetRecord(target));
  PlayLightSweep();
}

// Suppose the target was today's 500 and a score of 520 moves it to the week's 900: the type
// differs, so the board celebrates and rolls in max(900, 520) = 900. The max matters when one move
// also beats the new target's record: with a record of 2000 and a score of 2100 it shows 2100.
// While the type stays the same, the text changes only once the score exceeds the record.
void ClassicScoreRecordsDisplay::HandleScoreDisplayChanged(int32_t score) {
  const ClassicGameStatistics statistics = StoredStatistics();
  const ScoreRecordType target = statistics.GetNextRecordTargetInGame(score);
  const int32_t record = statistics.GetRecord(target);
  if (target != _recordType) {
    _recordType = target;
    PlayLightSweep();
    PlayStarBurst();
    SpinCrown();
    UpdateTextContents(target, std::max(record, score));
  } else if (score > record) {
    SetTextContent(target, score);
  }
}

void ClassicScoreRecordsDisplay::SetTextContent(ScoreRecordType recordType, int32_t score) {
  // While a new block rolls in, it is the one that shows the target.
  RecordTargetTextContent* content = _incoming != nullptr ? _incoming : _textContent;
  if (content != nullptr) content->Show(static_cast<int>(recordType), score);
}

RecordTargetTextContent* ClassicScoreRecordsDisplay::NewTextContent() {
  if (_mask == nullptr) return nullptr;
  return textContentTemplate ? textContentTemplate(_mask) : MakeTextContent(_mask);
}

// Measures the mask as laid out now; the built size of 120 serves only when there is no rect.
float ClassicScoreRecordsDisplay::MaskHeight() const {
  const auto* rect = _mask != nullptr ? _mask->GetComponent<RectTransform>() : nullptr;
  return rect != nullptr ? rect->LocalRect().height : MaskSize.y;
}

// Finishing a running roll first keeps the mask to two blocks, the old and the new. At a mask
// height of 120 the new block moves from y -120 to 0 while the old one goes from 0 to 120, so they
// travel edge to edge. If no block can be made, the old text stays.
void ClassicScoreRecordsDisplay::UpdateTextContents(ScoreRecordType recordType, int32_t score) {
  if (_roll.IsActive()) _roll.Complete();
  RecordTargetTextContent* incoming = NewTextContent();
  if (incoming == nullptr) return;
  incoming->ShowAtOnce(static_cast<int>(recordType), score);
  const float height = MaskHeight();
  Node* incomingNode = &incoming->GetNode();
  incomingNode->SetLocalPosition({0, -height, 0});
  _incoming = incoming;
  _roll = Sequence::Create();
  if (QuietMotion::IsOn()) {
    // Reduced motion: the new record crossfades over the old one in place instead of rolling in.
    incomingNode->SetLocalPosition({0, 0, 0});
    QuietMotion::FadeInIfOn(incomingNode);
    if (_textContent != nullptr) QuietMotion::FadeOut(&_textContent->GetNode(), RollDuration);
    // The fades are not part of the sequence, so this interval holds back its callback; without it
    // the old block would be destroyed before fading out.
    _roll.AppendInterval(RollDuration);
  } else {
    _roll.Append(Tween::LocalMoveY(incomingNode, 0, RollDuration).SetEase(Ease::OutCubic));
    if (_textContent != nullptr) {
      Node* outgoing = &_textContent->GetNode();
      _roll.Join(Tween::LocalMoveY(outgoing, outgoing->LocalPosition().y + height, RollDuration).SetEase(Ease::OutCubic));
    }
  }
  // Until this swap SetTextContent writes to the incoming block. The callback captures this, which
  // is why the sequence is linked to the board's node below.
  _roll.AppendCallback([this] {
    if (_textContent != nullptr) Node::Destroy(&_textContent->GetNode());
    _textContent = _incoming;
    _incoming = nullptr;
  });
  _roll.SetLink(&GetNode());
}

void ClassicScoreRecordsDisplay::PlayLightSweep() {
  ++_lightSweeps;
  const float width = BoardSize.x;
  LightSweep* sweep = LightSweep::Create(&GetNode(), -width / 2, width / 2, BoardSize.y + 20);
  sweep->duration = lightSweepDuration;
  sweep->Play();
}

void ClassicScoreRecordsDisplay::PlayStarBurst() {
  if (_crownIcon == nullptr) return;
  ++_starBursts;
  StarsSurroundTargetBoard::Create(_crownIcon, starCount, starRadius)->Play(starsFlyAwayDuration);
}

// The count rises before the reduced-motion check, so CrownSpinCount also includes spins that were
// asked for but not shown.
void ClassicScoreRecordsDisplay::SpinCrown() {
  if (_crownIcon == nullptr) return;
  ++_crownSpins;
  _spin.Complete();
  // With reduced motion the crown keeps still (the board's text still rolls to the new record).
  if (QuietMotion::IsOn()) return;
  Node* crown = _crownIcon;
  // The spin starts from the board's own facing, whatever a cut-short spin left behind.
  crown->SetLocalEulerAngles({0, 0, 0});
  const Vector3 scale = crown->LocalScale();
  const float width = std::abs(scale.x) > 0 ? std::abs(scale.x) : 1.0f;
  crown->SetLocalScale({width, scale.y, scale.z});
  // Drawing is flat, so the turn about the vertical axis shows as the crown's width following
  // the cosine of the angle.
  _spin = Tween::Number(0, 360, CrownSpinDuration,
                        [crown, width](float degrees) {
                          // At 60 degrees the crown has half its width, at 90 none, at 180 it is
                          // mirrored at full width, and at 360 it is back. The scale is read again
                          // at each step so that only x is overwritten.
                          crown->SetLocalEulerAngles({0, degrees, 0});
                          const Vector3 s = crown->LocalScale();
                          crown->SetLocalScale({width * std::cos(degrees * 3.14159265f / 180.0f), s.y, s.z});
                        })
              .SetEase(Ease::OutQuad)
              .SetLink(crown);
}
