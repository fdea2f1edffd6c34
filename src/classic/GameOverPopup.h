// GameOverPopup (popup GAME_OVER): the end of a classic game. In-data: [0] score (int32), [1] the
// best-ever record (int32), [2] the longest period beaten in this game (ScoreRecordType), [3] the
// play duration in seconds (not shown), [4] whether the game was played with fair deals (bool;
// says so under the best score), [5] the hindsight hint (std::optional<ClassicHindsight::Hint>;
// when there is one, "Show me" swaps the results for the board view and back). It shows a header by [2], the score growing in, the best
// score, and the game's lines cleared, combos and pieces placed (read from the stored game)
// revealed one by one above a sliding ornament line; "GameOverNewRecord" plays in its animation
// container when [2] names a record, "GameOverCommon" otherwise. One second after the last item,
// the replay button pops in: as it starts, the end-of-game interstitial is shown (AdmobManager,
// when there is one) and "ButtonPopup" plays; and when the rate prompt is due (SystemManager)
// after a game that beat a record, popup RATE opens. Replay hides the popup (not cancelled) and
// then calls onReplay, which the classic screen points at the classic restart. "Watch", beside
// it, opens the replay viewer on the game just finished (onWatch) and says why when it cannot. Its tweens run on
// real time, as popups do. Above the replay button it shows the game's code (read from the
// stored game) for another player to play the same pieces. Create() builds it in the game's look on a popup layer. Main thread.
#pragma once

#include "classic/ClassicHindsight.h"
#include "classic/HindsightBoardView.h"
#include "classic/ScoreRecordType.h"
#include "runtime/Ease.h"
#include "runtime/Sequence.h"
#include "ui/popups/Popup.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Node;
class Text;
class UIButton;

class GameOverPopup : public Popup {
 public:
  // Seconds from the last statistic item to the replay button.
  static constexpr float CompletionDelay = 1.0f;
  static constexpr float ReplayButtonStartScale = 0.5f;
  static constexpr float ReplayButtonDuration = 1.625f;

  Text* _headerText = nullptr;
  Text* _scoreText = nullptr;
  Text* _bestScoreText = nullptr;
  Node* _statisticsBlock = nullptr;
  // Statistic items, each with a number text: lines cleared, combos, pieces placed.
  Node* _lineClearItem = nullptr;
  Node* _comboItem = nullptr;
  Node* _piecePlaceItem = nullptr;
  Text* _lineClearText = nullptr;
  Text* _comboText = nullptr;
  Text* _piecePlaceText = nullptr;
  Node* _lowerLine = nullptr;
  UIButton* _newGameButton = nullptr;
  Node* _animationContainer = nullptr;
  // "Played with fair deals", shown for such games.
  Node* _fairDealsNote = nullptr;
  // "Show me" (and "Back" while the hint shows); shown when there is a hint.
  UIButton* _showMeButton = nullptr;
  Text* _showMeText = nullptr;
  // The score, its caption and the best score: swapped out while the hint shows.
  std::vector<Node*> _resultNodes;
  // The badge halo and the animation container: hidden while the hint shows.
  std::vector<Node*> _badgeNodes;
  HindsightBoardView _hindsight;
  // The game's code, so it can be shared (hidden for a game without one).
  Node* _gameCodeRow = nullptr;
  Text* _gameCodeText = nullptr;

  // Scene values of the result animation.
  float scoreAnimationDuration = 0.45f;
  Ease scoreAnimationEase = Ease::OutBack;
  float lineAnimationDuration = 0.18f;

  // What replay starts after the popup hides (the classic restart); empty logs a warning.
  std::function<void()> onReplay;
  // "Watch": opens the replay viewer on this game; answers "" when it opened, else the player's
  // message, which the popup shows in the code row's place (the popup stays open beneath).
  std::function<std::string()> onWatch;
  UIButton* _watchButton = nullptr;
  Text* _watchNote = nullptr;

  static GameOverPopup* Create(Node* layer);
  // The header key for the longest period beaten.
  static std::string HeaderKey(ScoreRecordType recordType);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnHiding() override;

  void OnEventReplay();
  void OnScoreAnimationComplete();
  // Shows the hint in place of the results, or the results again.
  void OnEventShowMe();
  void OnEventWatch();

  ScoreRecordType RecordType() const { return _recordType; }
  const std::optional<ClassicHindsight::Hint>& Hint() const { return _hint; }
  bool IsShowingHint() const { return _hindsight.IsShown(); }
  const HindsightBoardView& HindsightView() const { return _hindsight; }

 private:
  void KillTweens();

  void ShowResults(bool results);
  void LayOutButtons(bool withHint);

  ScoreRecordType _recordType = ScoreRecordType::NONE;
  std::optional<ClassicHindsight::Hint> _hint;
  bool _fairDeals = false;
  Sequence _sequence;
  Tween _scoreTween;
  Sequence _buttonSequence;
  Sequence _watchSequence;
};
