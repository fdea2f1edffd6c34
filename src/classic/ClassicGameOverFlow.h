// ClassicGameOverFlow: the end of a classic game. When nothing offered fits, the engine pauses;
// 0.3 s later the no-space notice shows while the board's fail sweep runs, and then the revive
// offer (TryGameRevive): gold for the first two revives (10, then 100 by default, none after),
// or a rewarded ad when one is ready. A revive clears board rows 3 to 6 and play goes on; a
// decline (or the countdown) ends the game 0.2 s later; a game end posts the score to the
// leaderboard, logs the analytics and shows the game-over popup (an ad closed early shows the
// popup only). Part of ClassicGameManager (its game, engine and timers); main thread.
#pragma once

#include "classic/SecondChancePopupInData.h"
#include "ui/popups/PopupData.h"

#include <optional>

class ClassicGameManager;

class ClassicGameOverFlow {
 public:
  // Seconds between the no-space report and its notice, and between a decline and the end.
  static constexpr float NoSpaceDelay = 0.3f;
  static constexpr float DeclineEndDelay = 0.2f;
  // Seconds the fail sweep spends on each occupied tile.
  static constexpr float FailSweepStep = 0.02f;
  // The board rows a revive clears.
  static constexpr int ReviveFirstRow = 3;
  static constexpr int ReviveLastRow = 6;

  explicit ClassicGameOverFlow(ClassicGameManager& manager) : _manager(manager) {}

  // The engine found no place for any offered piece.
  void OnNoSpace();
  // The revive offer, or the game end when there is none.
  void TryGameRevive();
  // The revive popup's answer: out-data [GameContinueSelection, gold amount].
  void OnRevivePopupClosed(bool cancelled, const PopupData* outData);
  void GameRevive();
  void GameEnd();
  // The game-over popup: [score, best ever, longest period beaten, play duration]. Counts the
  // game in the statistics first when the game end has not.
  void ShowGameOverPopup();
  // Adds the finished game to the statistics (games, period totals, lines, combos, recent
  // scores) and saves them; once per game, whichever way the game ends.
  void CountFinishedGame();

  // Revives used in this game: the allowance minus the chances left.
  int RevivedTimes() const;
  // The offer for the current game, or nothing when the game must end (no chance left, or
  // neither gold nor an ad can pay).
  std::optional<SecondChancePopupInData> BuildReviveOffer() const;

  // Whether a no-space report is being handled (later reports are ignored until play resumes).
  bool IsHandlingNoSpace() const { return _handling; }
  // Whether this game has been counted as finished (its result is kept and posted).
  bool HasEnded() const { return _counted; }
  // Forgets a flow in progress (a new game starts).
  void Reset() {
    _handling = false;
    _counted = false;
  }

 private:
  ClassicGameManager& _manager;
  bool _handling = false;
  bool _counted = false;
};
