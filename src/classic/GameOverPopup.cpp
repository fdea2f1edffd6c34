/*
 * Presents the end of a classic game: score, best score, counters, game code and the buttons to
 * replay, watch or see a hint. Create builds the nodes once, and OnShowing refills them from the
 * popup data and the stored game, then runs a timed sequence that reveals the counters. The end of
 * that sequence calls OnScoreAnimationComplete, which brings in the buttons and may ask for an ad
 * and a rating. ShowResults switches the card between the results and the hint board, using the
 * hint that OnShowing stored.
 */
#include "classic/GameOverPopup.h"

#include "classic/ClassicDataManager.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "runtime/Text.h"
#include "services/AdmobManager.h"
#include "services/SystemManager.h"
#include "ui/animations/AnimationArt.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/UIButton.h"
#include "ui/sounds/SoundManager.h"
#include "ui/theme/UITheme.h"

#include <optional>
#include <string>

namespace {
constexpr float ItemWidth = 500;
constexpr float ItemHeight = 66;
constexpr float LineY = -700;  // the ornament's resting place, under the three items

// The bottom row: "Watch" beside replay, and "Show me" first when there is a hint.
constexpr float ReplayWidth = 300;
constexpr float WatchWidth = 200;
constexpr float ShowMeWidth = 186;
constexpr float WatchWithHintWidth = 146;
constexpr float ReplayWithHintWidth = 190;
constexpr float ButtonGap = 20;
constexpr float ButtonGapWithHint = 12;
constexpr float ButtonsY = 72;
// The hint board takes the place of the badge and the results.
constexpr float HintTop = -90;

constexpr const char* NewRecordAnimation = "GameOverNewRecord";
constexpr const char* CommonAnimation = "GameOverCommon";

// One statistic row: an icon, its name, and its number on the right. `slot` counts from the top.
Node* StatisticItem(Node* block, const std::string& name, const std::string& labelKey, const std::string& icon,
                    Color tint, int slot, Text** number) {
  // Rows are stacked upwards from the ornament's resting place. With LineY -700 and a height of
  // 66, slot 0 sits at -529, slot 1 at -595 and slot 2 at -661; the added 6 lifts them a little
  // off the line.
  const float y = LineY + (2.5f - static_cast<float>(slot)) * ItemHeight + 6;
  Node* item = UITheme::UiNode(block, name, {0.5f, 1}, {ItemWidth, ItemHeight}, {0, y});
  Node* row = UITheme::UiNode(item, "Row", {0.5f, 0.5f}, {ItemWidth, ItemHeight - 10});
  UITheme::Panel(row, UITheme::CardInset, 0.55f)->SetRaycastTarget(false);
  UITheme::Icon(row, "Icon", icon, {0, 0.5f}, 40, {38, 0}, tint);
  UITheme::Label(row, "Label", UITheme::Localized(labelKey), {0, 0.5f}, {290, ItemHeight - 14}, {212, 0},
                 UITheme::BodySize, UITheme::InkSoft, TextAlign::MiddleLeft);
  *number = UITheme::Label(row, "Number", "0", {1, 0.5f}, {150, ItemHeight - 14}, {-95, 0}, UITheme::HeadingSize,
                           UITheme::Ink, TextAlign::MiddleRight, true);
  return item;
}
}  // namespace

GameOverPopup* GameOverPopup::Create(Node* layer) {
  // The title is left empty here because OnShowing picks the header by record type.
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "GameOverPopup", {UITheme::PopupWidth, 1040}, "");
  auto* popup = Popup::AttachTo<GameOverPopup>(frame);
  popup->canAndroidBackClosePopup = false;
  popup->_headerText = frame.title;
  Node* content = frame.content;

  // The badge animations sit in a soft halo at the top of the card.
  Node* halo = UITheme::UiNode(content, "Halo", {0.5f, 1}, {300, 220}, {0, -120});
  auto* haloImage = halo->AddComponent<Image>("glow");
  haloImage->SetColor(UITheme::Header.WithAlpha(0.25f));
  haloImage->SetRaycastTarget(false);
  popup->_animationContainer = UITheme::UiNode(content, "AnimationContainer", {0.5f, 1}, {240, 240}, {0, -120});
  AnimationArt::SetScale(popup->_animationContainer, 0.8f);

  Text* scoreCaption = UITheme::Label(content, "ScoreCaption", UITheme::Localized("GameOver.SCORE"), {0.5f, 1},
                                      {400, 44}, {0, -262}, UITheme::BodySize, UITheme::InkSoft,
                                      TextAlign::MiddleCenter, true);
  popup->_scoreText = UITheme::Label(content, "Score", "0", {0.5f, 1}, {480, 110}, {0, -332},
                                     UITheme::DisplaySize * 1.3f, UITheme::HeaderDark, TextAlign::MiddleCenter, true);
  popup->_scoreText->SetShadow({true, Color(0, 0, 0, 0.16f), {0, -5}});

  Node* best = UITheme::UiNode(content, "Best", {0.5f, 1}, {420, 58}, {0, -420});
  UITheme::Panel(best, UITheme::Gold.WithAlpha(0.28f), 1.0f)->SetRaycastTarget(false);
  UITheme::Icon(best, "Crown", "icon_crown", {0, 0.5f}, 40, {40, 0}, UITheme::AccentLip);
  UITheme::Label(best, "Caption", UITheme::Localized("GameOver.BEST_SCORE"), {0, 0.5f}, {210, 48}, {176, 0},
                 UITheme::CaptionSize, UITheme::AccentLip, TextAlign::MiddleLeft, true);
  popup->_bestScoreText = UITheme::Label(best, "Value", "0", {1, 0.5f}, {120, 48}, {-76, 0}, UITheme::HeadingSize,
                                         UITheme::AccentLip, TextAlign::MiddleRight, true);
  // ShowResults hides these nodes together with the badge nodes while the hint board is up. A new
  // node in the results area has to join one of the groups, or it would stay visible over the
  // hint.
  popup->_resultNodes = {&scoreCaption->GetNode(), &popup->_scoreText->GetNode(), best};

  // A soft green tag under the best score, as quiet as the best-score pill above it.
  popup->_fairDealsNote = UITheme::UiNode(content, "FairDealsNote", {0.5f, 1}, {460, 38}, {0, -473});
  UITheme::Panel(popup->_fairDealsNote, UITheme::Primary.WithAlpha(0.16f), 0.7f)->SetRaycastTarget(false);
  UITheme::Label(popup->_fairDealsNote, "Label", UITheme::Localized("GameOver.FAIR_DEALS_GAME"), {0.5f, 0.5f},
                 {436, 34}, {0, 0}, UITheme::CaptionSize, UITheme::PrimaryLip, TextAlign::MiddleCenter, true);
  // Hidden until ShowResults finds that the game was flagged for it.
  popup->_fairDealsNote->SetActive(false);

  popup->_statisticsBlock = UITheme::StretchNode(content, "Statistics");
  popup->_comboItem = StatisticItem(popup->_statisticsBlock, "Combos", "GameOver.COMBOS", "icon_star",
                                    UITheme::Accent, 0, &popup->_comboText);
  popup->_lineClearItem = StatisticItem(popup->_statisticsBlock, "LinesCleared", "GameOver.LINES_CLEARED",
                                        "icon_check", UITheme::Primary, 1, &popup->_lineClearText);
  popup->_piecePlaceItem = StatisticItem(popup->_statisticsBlock, "PiecesPlaced", "GameOver.PIECES_PLACED",
                                         "icon_gem", UITheme::Header, 2, &popup->_piecePlaceText);
  // The ornament: a thin rule with a diamond, drawn over the rows it has not passed yet.
  popup->_lowerLine = UITheme::UiNode(popup->_statisticsBlock, "LowerLine", {0.5f, 1}, {ItemWidth, 22}, {0, LineY});
  Node* rule = UITheme::UiNode(popup->_lowerLine, "Rule", {0.5f, 0.5f}, {ItemWidth, 4});
  auto* ruleImage = rule->AddComponent<Image>();
  ruleImage->SetColor(UITheme::Secondary.WithAlpha(0.6f));
  ruleImage->SetRaycastTarget(false);
  UITheme::Icon(popup->_lowerLine, "Diamond", "icon_gem", {0.5f, 0.5f}, 26, {0, 0}, UITheme::Secondary);

  // Shares its height of 163 with the watch note below, so at most one of the two should be
  // active.
  popup->_gameCodeRow = UITheme::UiNode(content, "GameCode", {0.5f, 0}, {460, 50}, {0, 163});
  UITheme::Panel(popup->_gameCodeRow, UITheme::CardInset, 1.0f)->SetRaycastTarget(false);
  UITheme::Label(popup->_gameCodeRow, "Caption", UITheme::Localized("GameCode.TITLE"), {0, 0.5f}, {200, 44}, {116, 0},
                 UITheme::CaptionSize, UITheme::InkSoft, TextAlign::MiddleLeft, true);
  popup->_gameCodeText = UITheme::Label(popup->_gameCodeRow, "Code", "", {1, 0.5f}, {240, 44}, {-134, 0},
                                        UITheme::BodySize, UITheme::Ink, TextAlign::MiddleRight, true);

  popup->_newGameButton = UITheme::MakeButton(content, "NewGameButton", UITheme::Localized("Common.REPLAY"),
                                              ButtonStyle::Primary, {0.5f, 0}, {ReplayWidth, UITheme::ButtonHeight + 8},
                                              {0, ButtonsY})
                              ->GetComponent<UIButton>();
  popup->_watchButton = UITheme::MakeButton(content, "WatchButton", UITheme::Localized("Replay.WATCH"),
                                            ButtonStyle::Secondary, {0.5f, 0}, {WatchWidth, UITheme::ButtonHeight + 8},
                                            {0, ButtonsY})
                            ->GetComponent<UIButton>();
  // Why a game cannot be watched, in the code row's place when Watch is refused.
  popup->_watchNote = UITheme::Label(content, "WatchNote", "", {0.5f, 0}, {540, 60}, {0, 163}, UITheme::CaptionSize,
                                     UITheme::DangerLip, TextAlign::MiddleCenter, true);
  popup->_watchNote->GetNode().SetActive(false);
  // With a hint, "Show me" sits left of a narrower replay button on the same line.
  Node* showMe = UITheme::MakeButton(content, "ShowMeButton", UITheme::Localized("GameOver.SHOW_ME"),
                                     ButtonStyle::Secondary, {0.5f, 0}, {ShowMeWidth, UITheme::ButtonHeight + 8}, {0, ButtonsY});
  popup->_showMeButton = showMe->GetComponent<UIButton>();
  popup->_showMeText = showMe->GetComponentInChildren<Text>(true);
  // LayOutButtons turns it on when a hint is passed in.
  showMe->SetActive(false);
  popup->_hindsight = HindsightBoardView::Create(content, HintTop);
  // Kept apart from the result nodes but switched with them, as the hint board takes this space
  // too.
  popup->_badgeNodes = {halo, popup->_animationContainer};
  return popup;
}

// Maps a record type to its header text. The switch has no default, so a compiler can warn when a
// new type is added; a value outside the enum falls through to the same header as NONE.
std::string GameOverPopup::HeaderKey(ScoreRecordType recordType) {
  switch (recordType) {
    case ScoreRecordType::BEST_TODAY: return "GameOver.HEADER_BEST_TODAY";
    case ScoreRecordType::BEST_WEEK: return "GameOver.HEADER_BEST_WEEK";
    case ScoreRecordType::BEST_MONTH: return "GameOver.HEADER_BEST_MONTH";
    case ScoreRecordType::BEST_YEAR: return "GameOver.HEADER_BEST_YEAR";
    case ScoreRecordType::BEST_EVER: return "GameOver.HEADER_BEST_PERSONAL";
    case ScoreRecordType::NONE: return "GameOver.HEADER_GREAT";
  }
  return "GameOver.HEADER_GREAT";
}

void GameOverPopup::Initialize() {
  Popup::Initialize();
  if (_newGameButton != nullptr) _newGameButton->AddListener([this] { OnEventReplay(); });
  if (_showMeButton != nullptr) _showMeButton->AddListener([this] { OnEventShowMe(); });
  if (_watchButton != nullptr) _watchButton->AddListener([this] { OnEventWatch(); });
}

void GameOverPopup::OnEventWatch() {
  // The callback returns the reason for a refusal, or an empty text when the replay opened.
  // Without a callback the general refusal text is used.
  const std::string refused = onWatch ? onWatch() : UITheme::Localized("Replay.CANNOT_WATCH");
  if (refused.empty()) return;
  // Said where the code was, so the player sees why nothing opened.
  if (_gameCodeRow != nullptr) _gameCodeRow->SetActive(false);
  if (_watchNote != nullptr) {
    _watchNote->SetText(refused);
    _watchNote->GetNode().SetActive(true);
  }
}

void GameOverPopup::OnEventShowMe() {
  if (!_hint) return;
  // The button is a toggle: while the hint is up the argument is true and the results return,
  // otherwise they give way to the hint.
  ShowResults(IsShowingHint());
}

// Centres the bottom row for two or three buttons. It adds up the widths and gaps, starts at minus
// half the total and moves right, so changing a width constant keeps the row centred.
void GameOverPopup::LayOutButtons(bool withHint) {
  if (_newGameButton == nullptr) return;
  auto place = [](UIButton* button, float width, float left) {
    if (button == nullptr) return;
    if (auto* rect = button->GetNode().GetComponent<RectTransform>()) {
      // Place takes the button's centre, so half the width is added to its left edge.
      rect->Place({0.5f, 0}, {width, UITheme::ButtonHeight + 8}, {left + width / 2, ButtonsY});
    }
    if (Text* label = button->GetNode().GetComponentInChildren<Text>(true)) {
      // The label is resized with its button, keeping 12 units free on either side, so that the
      // text does not run over a narrowed button.
      if (auto* rect = label->GetNode().GetComponent<RectTransform>()) rect->SetSizeDelta({width - 24, UITheme::ButtonHeight - 4});
    }
  };
  const float replay = withHint ? ReplayWithHintWidth : ReplayWidth;
  const float watch = withHint ? WatchWithHintWidth : WatchWidth;
  const float gap = withHint ? ButtonGapWithHint : ButtonGap;
  // Without a hint the total is 200 + 20 + 300 = 520, which puts Watch at -160 and replay at 110.
  // With a hint it is 186 + 12 + 146 + 12 + 190 = 546, and the centres are -180, -2 and 178.
  const float total = (withHint ? ShowMeWidth + gap : 0) + watch + gap + replay;
  float left = -total / 2;
  if (_showMeButton != nullptr) {
    // Switched off as well as on, since the popup is reused and an earlier game may have had a
    // hint.
    _showMeButton->GetNode().SetActive(withHint);
    if (withHint) {
      place(_showMeButton, ShowMeWidth, left);
      left += ShowMeWidth + gap;
    }
  }
  place(_watchButton, watch, left);
  place(_newGameButton, replay, left + watch + gap);
}

void GameOverPopup::ShowResults(bool results) {
  for (Node* node : _resultNodes) node->SetActive(results);
  for (Node* node : _badgeNodes) node->SetActive(results);
  if (_statisticsBlock != nullptr) _statisticsBlock->SetActive(results);
  // Needs both conditions, so returning from the hint does not bring up the note for a game that
  // was not flagged.
  if (_fairDealsNote != nullptr) _fairDealsNote->SetActive(results && _fairDeals);
  // The hint is read in the other branch, so a missing one has to end here even when the results
  // are off.
  if (results || !_hint) {
    _hindsight.Hide();
  } else {
    _hindsight.Show(*_hint);
  }
  // The label names what the next press does: open the hint while the results show, go back while
  // the hint shows.
  if (_showMeText != nullptr) _showMeText->SetText(UITheme::Localized(results ? "GameOver.SHOW_ME" : "Common.BACK"));
}

// Prepares one showing. The data holds the score at 0, the best score at 1, the record type at 2,
// the fair-deals flag at 4 and the hint at 5; a value that is absent falls back to zero, NONE,
// false or no hint.
void GameOverPopup::OnShowing(const PopupData* inData) {
  // The same popup is shown again after each game, and tweens left from the last showing would
  // fight over the scales set below.
  KillTweens();
  const int score = PopupDataRead::Get<int32_t>(inData, 0, 0);
  const int best = PopupDataRead::Get<int32_t>(inData, 1, 0);
  _recordType = PopupDataRead::Get<ScoreRecordType>(inData, 2, ScoreRecordType::NONE);
  if (_scoreText != nullptr) _scoreText->SetText(std::to_string(score));
  if (_headerText != nullptr) _headerText->SetText(UITheme::Localized(HeaderKey(_recordType)));
  if (_bestScoreText != nullptr) _bestScoreText->SetText(std::to_string(best));
  _fairDeals = PopupDataRead::Get<bool>(inData, 4, false);
  _hint = PopupDataRead::Get<std::optional<ClassicHindsight::Hint>>(inData, 5, std::nullopt);
  // Comes after the flag and the hint are stored, because ShowResults and LayOutButtons depend on
  // them. It also undoes a hint view left open last time.
  ShowResults(true);
  LayOutButtons(_hint.has_value());

  if (TweenAnimationManager* animations = TweenAnimationManager::Instance(); animations && _animationContainer) {
    // A game without a record gets the common badge; any record type gets the new-record one.
    animations->Play(_recordType == ScoreRecordType::NONE ? CommonAnimation : NewRecordAnimation, {},
                     _animationContainer);
  }
  if (_scoreText != nullptr) {
    Node* scoreNode = &_scoreText->GetNode();
    // Starts from nothing so that the tween to 1 makes the score grow in. Unscaled time keeps it
    // moving even if the game's time scale is zero.
    AnimationArt::SetScale(scoreNode, 0);
    _scoreTween = Tween::Scale(scoreNode, 1.0f, scoreAnimationDuration)
                      .SetEase(scoreAnimationEase)
                      .SetUnscaledTime()
                      .SetLink(scoreNode);
  }

  if (_statisticsBlock != nullptr) _statisticsBlock->SetActive(true);
  // The buttons stay invisible at scale 0 until OnScoreAnimationComplete grows them, after the
  // counters have been revealed.
  if (_newGameButton != nullptr) AnimationArt::SetScale(&_newGameButton->GetNode(), 0);
  if (_watchButton != nullptr) AnimationArt::SetScale(&_watchButton->GetNode(), 0);
  if (_watchNote != nullptr) _watchNote->GetNode().SetActive(false);
  // The counters and the code are not in the popup data but in the stored game, so that record
  // must still exist when the popup is shown; without it the counters read 0.
  const std::optional<GameInstanceData> game = ClassicDataManager::GetGameInstance();
  if (_lineClearText != nullptr) _lineClearText->SetText(std::to_string(game ? game->LineClearCount : 0));
  if (_comboText != nullptr) _comboText->SetText(std::to_string(game ? game->ComboCount : 0));
  if (_piecePlaceText != nullptr) _piecePlaceText->SetText(std::to_string(game ? game->PiecePlaceCount : 0));
  // Empty when there is no stored game or it has no code, and the row is then hidden.
  const std::string code = game && game->GameCode ? *game->GameCode : std::string();
  if (_gameCodeText != nullptr) _gameCodeText->SetText(code);
  if (_gameCodeRow != nullptr) _gameCodeRow->SetActive(!code.empty());

  if (_lineClearItem != nullptr && _comboItem != nullptr && _piecePlaceItem != nullptr && _lowerLine != nullptr) {
    for (Node* item : {_lineClearItem, _comboItem, _piecePlaceItem}) AnimationArt::SetScale(item, 0);
    const float y0 = LineY;
    const auto* itemRect = _lineClearItem->GetComponent<RectTransform>();
    // The real row height sets the stops of the line; the constant is just a fallback for a row
    // without a rect.
    const float h = itemRect != nullptr ? itemRect->SizeDelta().y : ItemHeight;
    Vector3 line = _lowerLine->LocalPosition();
    // The line starts three rows above its resting place: with a height of 66 that is -700 + 198 =
    // -502.
    line.y = y0 + 3 * h;
    _lowerLine->SetLocalPosition(line);
    auto grow = [this](Node* item) {
      return Tween::Scale(item, 1.0f, scoreAnimationDuration).SetEase(scoreAnimationEase);
    };
    auto slide = [this](float y) {
      return Tween::LocalMoveY(_lowerLine, y, lineAnimationDuration).SetEase(Ease::Linear);
    };
    // The line drops one row at a time, to -568, -634 and -700, and the row it has just passed
    // grows in. The order combo, lines, pieces must match slots 0, 1 and 2 given in Create, or
    // rows would appear out of turn.
    _sequence = Sequence::Create()
                    .Append(slide(y0 + 2 * h))
                    .Append(grow(_comboItem))
                    .Append(slide(y0 + h))
                    .Append(grow(_lineClearItem))
                    .Append(slide(y0))
                    .Append(grow(_piecePlaceItem))
                    .AppendInterval(CompletionDelay)
                    .AppendCallback([this] { OnScoreAnimationComplete(); })
                    .SetUnscaledTime()
                    .SetLink(&GetNode());
  }
  // The base runs last, when the texts, scales and tweens are already in place.
  Popup::OnShowing(inData);
}

// Runs once the counters are out. Replay and Watch get separate sequences, each linked to its own
// button.
void GameOverPopup::OnScoreAnimationComplete() {
  if (_newGameButton != nullptr) {
    Node* button = &_newGameButton->GetNode();
    _buttonSequence =
        Sequence::Create()
            .Append(Tween::Scale(button, ReplayButtonStartScale, 0).OnStart([] {
              // The zero-length tween sets the starting scale and serves as a hook: the ad is
              // requested as the sequence starts, ahead of the growing button.
              if (AdmobManager* ads = AdmobManager::Instance()) ads->ShowInterstitial(nullptr);
            }))
            .Append(Tween::Scale(button, 1.0f, ReplayButtonDuration).SetEase(Ease::OutBack).OnStart([] {
              // Tied to the start of the growth, so the sound goes with the visible pop and not
              // with the ad request.
              if (SoundManager* sound = SoundManager::Instance()) sound->SoundPlayOneShot("ButtonPopup");
            }))
            .SetUnscaledTime()
            .SetLink(button);
    // Watch comes in beside it, the same way.
    if (_watchButton != nullptr) {
      Node* watch = &_watchButton->GetNode();
      _watchSequence = Sequence::Create()
                           .Append(Tween::Scale(watch, ReplayButtonStartScale, 0))
                           .Append(Tween::Scale(watch, 1.0f, ReplayButtonDuration).SetEase(Ease::OutBack))
                           .SetUnscaledTime()
                           .SetLink(watch);
    }
  }
  SystemManager* system = SystemManager::Instance();
  // The rating popup needs both the system's consent and a game that set a record, so it does not
  // follow an ordinary result.
  if (system != nullptr && system->RatePromptConditionCheck() && _recordType != ScoreRecordType::NONE) {
    if (PopupManager* popups = PopupManager::Instance()) popups->Show(PopupName::RATE);
  }
}

// Stops all four animations of a showing; OnShowing calls it before it sets any new scale.
void GameOverPopup::KillTweens() {
  _sequence.Kill();
  _scoreTween.Kill();
  _buttonSequence.Kill();
  _watchSequence.Kill();
}

void GameOverPopup::OnHiding() {
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance(); animations && _animationContainer) {
    // Both badges are removed, so this does not depend on which one OnShowing chose.
    animations->Destroy(NewRecordAnimation, _animationContainer);
    animations->Destroy(CommonAnimation, _animationContainer);
  }
  // Also drops the callback at its end, so a popup closed early does not go on to bring in the
  // buttons or the rating prompt.
  _sequence.Kill();
  Popup::OnHiding();
}

void GameOverPopup::OnEventReplay() {
  // The popup is told to hide before the restart runs, so the new game does not begin with this
  // popup still open.
  Hide(false);
  if (onReplay) {
    onReplay();
  } else {
    Log::Warning("[GameOverPopup] Replay has no restart to call");
  }
}
