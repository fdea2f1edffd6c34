/*
 * Applies the results of a classic move to the score, statistics, coins and on-screen feedback.
 * Placements, streaks and treasure all pass through AddPoints, which changes memory only, so each
 * caller saves afterwards. Placements and treasure then announce the new score, check the records
 * and move the award bar, in that order. Null animation, wallet and widget objects are tolerated,
 * so scoring does not depend on the screen being present.
 */
#include "classic/ClassicPlacementScoring.h"

#include "classic/ClassicGameManager.h"
#include "classic/ClassicDataManager.h"
#include "classic/ClassicScoreDisplayChangeEvent.h"
#include "classic/TreasureBox.h"
#include "engine/EngineSound.h"
#include "engine/GameUtils.h"
#include "engine/PlayEngine.h"
#include "engine/PlayEngineUtil.h"
#include "runtime/Log.h"
#include "services/CurrencyManager.h"
#include "services/RemoteConfigManager.h"
#include "ui/animations/TweenAnimationManager.h"
#include "ui/screens/CurrencyAccountDisplayWidget.h"
#include "ui/screens/ProgressBar.h"

#include <algorithm>
#include <string>

// Only x is limited, keeping the text off the side edges: 0.2 becomes 1 and 7 becomes 6.
Vector3 ClassicPlacementScoring::StreakTextPosition(const Vector3& lastClearPosition) {
  return {std::clamp(lastClearPosition.x, 1.0f, 6.0f), lastClearPosition.y, lastClearPosition.z};
}

std::string_view ClassicPlacementScoring::RecordTipKey(ScoreRecordType type) {
  switch (type) {
    case ScoreRecordType::BEST_TODAY: return "ScoreRecord.TIP_BEST_TODAY";
    case ScoreRecordType::BEST_WEEK: return "ScoreRecord.TIP_BEST_WEEK";
    case ScoreRecordType::BEST_MONTH: return "ScoreRecord.TIP_BEST_MONTH";
    case ScoreRecordType::BEST_YEAR: return "ScoreRecord.TIP_BEST_YEAR";
    case ScoreRecordType::BEST_EVER: return "ScoreRecord.TIP_BEST_EVER";
    case ScoreRecordType::NONE: break;
  }
  return "";
}

// The accumulated score wraps at the target, and progress lower than the bar's current value is
// read as a completed lap. With 1250 points, a target of 1000 and the bar at 0.9, progress is
// 0.25, so the bar restarts from empty and the box opens. Equal progress is no lap.
ClassicPlacementScoring::AwardStep ClassicPlacementScoring::AwardBarStep(int accumulation, int target,
                                                                         float currentProgress) {
  const int t = target > 0 ? target : DefaultAwardTarget;
  // The second modulo keeps the remainder from being negative: -50 with a target of 1000 gives
  // 950.
  const int remainder = ((accumulation % t) + t) % t;
  AwardStep step;
  step.Progress = static_cast<float>(remainder) / static_cast<float>(t);
  step.FromEmpty = step.Progress < currentProgress;
  step.OpensBox = step.FromEmpty;
  return step;
}

// Game score and lifetime accumulation must move together, because the award bar is computed from
// the accumulation and not from the score.
void ClassicPlacementScoring::AddPoints(int points) {
  GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr) return;
  game->AddScore(points);
  _manager.Statistics().AddAccumulation(points);
}

// A null `removed` means the placement cleared nothing; it then earns placement points only and is
// reported to the streak counter as a non-clearing move.
void ClassicPlacementScoring::OnPiecePlaced(PieceInstance* piece, std::vector<BlockAnimation>* removed) {
  GameInstanceData* game = _manager.CurrentGame();
  if (piece == nullptr) {
    Log::Error("ClassicGameManager: a placement was reported without its piece");
    return;
  }
  if (game == nullptr) return;
  EngineSound::PlayOneShot("block_place");
  int points = GameUtils::GetPiecePlacementScore(piece);
  int lines = 0;
  bool combo = false;
  if (removed != nullptr) {
    Vector3 sum;
    for (const BlockAnimation& block : *removed) sum = sum + block.InitialPosition;
    // An empty list divides by 1 instead of 0. The average is kept because OnStreak places its
    // text there; blocks at x 2 and 4 give 3.
    const float count = removed->empty() ? 1.0f : static_cast<float>(removed->size());
    _manager._lastClearPosition = {sum.x / count, sum.y / count, 0};
    points += GameUtils::GetBlockDestroyScore(*removed);
    lines = GameUtils::GetBlockDestroyLines(removed);
    combo = GameUtils::IsComboDestroy(*removed);
  }
  game->PiecePlaceCount += 1;
  if (combo) game->ComboCount += 1;
  game->LineClearCount += lines;
  AddPoints(points);

  // Must follow the scoring above, which still reads the blocks for points, lines and combo.
  if (removed != nullptr) PlayEngineUtil::DestroyBlockList(removed);
  // During the tutorial a combo still counts and scores but pays no coins. The routine gets the
  // line count by value, so it does not need the destroyed list.
  if (combo && _manager.IsTutorialFinished()) _manager.StartRoutine(ComboReward(lines));
  if (_manager._streakCounter) _manager._streakCounter->AddPlacePieceCount(removed != nullptr);
  // One save for the placement, its log entry and its streak bonus, so a kill never keeps the
  // placement without the bonus its log implies.
  _manager.SaveGameAndStatistics();
  ClassicScoreDisplayChangeEvent::Trigger(game->Score, true);
  CheckNewRecord();
  // The piece is removed only after its points have been read from it.
  if (PlayEngine* engine = _manager.Engine()) engine->RemovePieceFromGame(piece);
  UpdateAwardBar();
}

// Pays one coin per cleared line on the next frame, then starts the animations after that frame
// ends. The routine reads `_manager` after its waits, so this object must still exist when it
// resumes.
Routine ClassicPlacementScoring::ComboReward(int lines) {
  co_await NextFrame();
  if (CurrencyManager* wallet = CurrencyManager::Instance()) {
    wallet->IncreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GamePlayCombo, lines);
  }
  co_await EndOfFrame();
  TweenAnimationManager* animations = TweenAnimationManager::Instance();
  if (animations == nullptr) co_return;
  Node* layer = animations->ClassicGameAnimationContainer();
  animations->PlayInSequence("Combo", {}, layer);
  const CurrencySO* gold = CurrencyManager::Instance() ? CurrencyManager::Instance()->GetCurrencySO(CurrencyType::GoldCoin) : nullptr;
  CurrencyAccountDisplayWidget* widget = _manager.GoldWidget();
  Node* icon = widget != nullptr ? widget->IconNode() : nullptr;
  animations->PlayInSequence("FlyingCurrency", {gold, layer, icon, lines, lines}, layer);
}

// Adds and saves the bonus but does not refresh the score display, records or award bar;
// OnPiecePlaced does that after informing the streak counter.
void ClassicPlacementScoring::OnStreak(int streakCount) {
  GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr) return;
  const int bonus = GameUtils::GetStreakScore(streakCount);
  AddPoints(bonus);
  _manager.SaveGameAndStatistics();
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    animations->PlayInSequence("Streak",
                               {streakCount, bonus, StreakTextPosition(_manager._lastClearPosition), std::string()},
                               animations->ClassicGameAnimationContainer(), [] {});
  }
}

void ClassicPlacementScoring::AddTreasureScore(int value) {
  GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr) return;
  // Logged before the points are added, while the game still holds the old score.
  _manager._moveLog.Bonus(*game, value);
  AddPoints(value);
  _manager.SaveGameAndStatistics();
  ClassicScoreDisplayChangeEvent::Trigger(game->Score, true);
  CheckNewRecord();
  UpdateAwardBar();
}

void ClassicPlacementScoring::CheckNewRecord() {
  GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr) return;
  ClassicGameStatistics& statistics = _manager.Statistics();
  // Expired periods are cleared first, so the score is not measured against a best from a period
  // that has passed.
  statistics.UpdatePeriodRecord();
  const ScoreRecordType result = statistics.CheckNewRecord(game->Score);
  // Saved even when the result is NONE, because the check feeds the score into the records whether
  // or not there is something to announce.
  ClassicDataManager::SaveStatistics(statistics);
  if (result == ScoreRecordType::NONE) return;
  if (TweenAnimationManager* animations = TweenAnimationManager::Instance()) {
    animations->Play("ScoreAchievement", {std::string(RecordTipKey(result))},
                     animations->ClassicGameAnimationContainerTop());
  }
}

void ClassicPlacementScoring::UpdateAwardBar() {
  ProgressBar* bar = _manager.AwardBar();
  if (bar == nullptr || !bar->IsActiveAndEnabled()) return;
  // Has to be computed before UpdateProgress, since the lap test compares with the progress the
  // bar still shows. While the bar is hidden no box opens here, but the accumulation keeps
  // growing.
  const AwardStep step = AwardBarStep(_manager.Statistics().ScoreAccumulation,
                                      ClassicGameManager::Config().ClassicAccumaltiveAwardTargetScore(), bar->Progress);
  bar->UpdateProgress(step.Progress, step.FromEmpty);
  if (step.OpensBox) {
    if (TreasureBox* box = _manager.Box()) box->OpenTreasureBox();
  }
}
