/*
 * Carries a classic game from the report that nothing fits to either resumed play or the game-over
 * popup, as a chain of callbacks: OnNoSpace, TryGameRevive, OnRevivePopupClosed, then GameRevive
 * or GameEnd. Timers, popup closings, the board's sweep and ad results start the next step, so
 * game, board and engine are looked up again from the manager instead of being carried along.
 * _handling stops a second chain from starting beside the first, and _counted keeps one game from
 * entering the statistics twice.
 */
#include "classic/ClassicGameOverFlow.h"
#include "classic/ClassicFinishedGame.h"

#include "common/DateUtil.h"

#include "classic/ClassicDataManager.h"
#include "classic/ClassicGameManager.h"
#include "classic/ClassicHindsight.h"
#include "classic/NoRoomMark.h"
#include "common/DateUtil.h"
#include "common/Timer.h"
#include "engine/BoardInstance.h"
#include "engine/EngineSound.h"
#include "engine/PlayEngine.h"
#include "engine/PieceInstance.h"
#include "engine/PlayEngineUtil.h"
#include "engine/StreakCounter.h"
#include "runtime/Log.h"
#include "services/AdmobManager.h"
#include "services/AnalyticsManager.h"
#include "services/CurrencyManager.h"
#include "services/GooglePlayManager.h"
#include "services/RemoteConfigManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/CurrencyAccountDisplayUpdateEvent.h"

namespace {
using Selection = AnalyticsManager::GameContinueSelection;

// The popup answers the selection as the enumeration; a plain number is read the same way.
Selection ReadSelection(const PopupData* outData) {
  if (outData == nullptr || outData->empty()) return Selection::Cancel;
  const std::any& value = (*outData)[0];
  // The pointer form of any_cast answers null on a type mismatch instead of throwing, and it
  // matches exact types only, so the enumeration and int are tried separately. A number that is
  // neither payment choice falls through to Cancel, which spends nothing.
  if (const Selection* selection = std::any_cast<Selection>(&value)) return *selection;
  if (const int* number = std::any_cast<int>(&value)) {
    if (*number == static_cast<int>(Selection::Advertisement)) return Selection::Advertisement;
    if (*number == static_cast<int>(Selection::Gold)) return Selection::Gold;
  }
  return Selection::Cancel;
}
}  // namespace

void ClassicGameOverFlow::OnNoSpace() {
  GameInstanceData* game = _manager.CurrentGame();
  // Only GameRevive and Reset clear the flag. A game that ends therefore keeps it set, and Reset
  // must run before the next game can report no space.
  if (game == nullptr || _handling) return;
  _handling = true;
  if (PlayEngine* engine = _manager.Engine()) {
    engine->PausePlaying();
    std::vector<Node*> offered;
    // A null piece still adds a null entry, so the list keeps the positions of the panel slots.
    for (PieceInstance* piece : engine->PanelPieces()) offered.push_back(piece != nullptr ? &piece->GetNode() : nullptr);
    if (PieceInstance* stacked = engine->StackPiece()) offered.push_back(&stacked->GetNode());
    NoRoomMark::ShowOn(offered);
  }
  Timer::Schedule(&_manager, NoSpaceDelay, [this] {
    EngineSound::PlayOneShot("gameOver");
    BoardInstance* board = _manager.Board();
    // Counted before the sweep starts, so the notice is told how long the sweep will take: 40
    // occupied tiles give 40 * 0.02 = 0.8 s, and a missing board gives 0.
    const int occupied = board != nullptr ? board->GetNonEmptyBlocksCountOnBoard() : 0;
    if (PopupManager* popups = PopupManager::Instance()) {
      PopupData inData{static_cast<float>(occupied) * FailSweepStep};
      popups->Show(PopupName::NO_PLACE_FOR_MORE_PIECES, &inData);
    }
    if (board != nullptr) {
      // The offer waits for the sweep's callback. Without a board nothing would call back, so the
      // other branch goes on directly.
      board->FailAllBlocksOnBoard(true, [this] { TryGameRevive(); });
    } else {
      TryGameRevive();
    }
  });
}

int ClassicGameOverFlow::RevivedTimes() const {
  const GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr) return 0;
  // With an allowance of 3 and 2 chances left this answers 1, the index that picks the price of
  // the next revive.
  return ClassicGameManager::Config().ClassicContinueChances() - game->ReviveChances;
}

std::optional<SecondChancePopupInData> ClassicGameOverFlow::BuildReviveOffer() const {
  const GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr || game->ReviveChances <= 0) return std::nullopt;
  const RemoteConfigManager& config = ClassicGameManager::Config();
  const int revived = RevivedTimes();
  int cost = 0;
  if (revived == 0) cost = config.ClassicFirstReviveGoldCost();
  if (revived == 1) cost = config.ClassicSecondReviveGoldCost();
  // From the third revive on, cost stays 0. Without this flag the balance check would be asked
  // about a price of 0 and could offer a free gold revive.
  const bool goldOffered = revived <= 1;
  CurrencyManager* wallet = CurrencyManager::Instance();
  const bool goldOk = goldOffered && wallet != nullptr && wallet->HasSufficientBalance(CurrencyType::GoldCoin, cost);
  AdmobManager* ads = AdmobManager::Instance();
  const bool adsOk = ads != nullptr && ads->CheckRewardBasedVideo();
  // One usable way to pay is enough for an offer; the other button is then marked as not
  // interactable or hidden by the settings below.
  if (!goldOk && !adsOk) return std::nullopt;
  SecondChancePopupInData offer;
  offer.GoldButtonInteractable = goldOk;
  offer.AdsButtonInteractable = adsOk;
  offer.ReviveGoldCost = cost;
  offer.HideInvalidGoldButton = config.ClassicReviveHideInvalidGoldOption() || revived > 1;
  offer.HideInvalidAdsButton = config.ClassicReviveHideInvalidAdsOption();
  offer.CountDownTicks = config.ClassicReviveCountdownTicks();
  offer.ShowCountDown = config.ClassicReviveShowCountdown();
  return offer;
}

void ClassicGameOverFlow::TryGameRevive() {
  std::optional<SecondChancePopupInData> offer = BuildReviveOffer();
  PopupManager* popups = PopupManager::Instance();
  if (!offer || popups == nullptr) {
    GameEnd();
    return;
  }
  PopupData inData{*offer};
  popups->Show(PopupName::SECOND_CHANCE_CONTINUE, &inData,
               [this](bool cancelled, const PopupData* outData) { OnRevivePopupClosed(cancelled, outData); });
}

void ClassicGameOverFlow::OnRevivePopupClosed(bool cancelled, const PopupData* outData) {
  GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr) return;
  const Selection selection = ReadSelection(outData);
  // A cancelled popup counts as a decline even if its data names a payment.
  if (cancelled || selection == Selection::Cancel) {
    Timer::Schedule(&_manager, DeclineEndDelay, [this] { GameEnd(); });
    return;
  }
  // The chance is spent and saved before payment or ad, so an ad that is closed early, or a game
  // reloaded during it, does not give the chance back.
  game->ReviveChances -= 1;
  _manager.SaveGame();
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  if (selection == Selection::Gold) {
    // The price is the one the popup answers in entry 1, not one worked out again here:
    // ReviveChances has already dropped, so BuildReviveOffer would now quote the next revive.
    const int amount = PopupDataRead::Get<int>(outData, 1, 0);
    if (CurrencyManager* wallet = CurrencyManager::Instance()) {
      wallet->DecreaseCurrency(CurrencyType::GoldCoin, CurrencyChangeSource::GameContinue, amount);
    }
    CurrencyAccountDisplayUpdateEvent::Trigger(CurrencyType::GoldCoin, 0.3f, 1.0f);
    if (analytics != nullptr) analytics->SendEventSpendGoldCoinsOnClassicGameContinue(amount);
    GameRevive();
  } else if (AdmobManager* ads = AdmobManager::Instance()) {
    // The first callback revives. The second goes straight to the popup and bypasses GameEnd, so
    // no score is posted on that path.
    ads->ShowRewardBasedVideo([this] { GameRevive(); }, [this] { ShowGameOverPopup(); });
  } else {
    ShowGameOverPopup();
  }
  if (analytics != nullptr) analytics->SendEventClassicGameContinue(selection, AnalyticsManager::BestRecordType::None);
}

void ClassicGameOverFlow::GameRevive() {
  GameInstanceData* game = _manager.CurrentGame();
  BoardInstance* board = _manager.Board();
  if (game == nullptr || board == nullptr) return;
  // Recovery comes before the removal, so the blocks outside the cleared rows return from their
  // failed state as well.
  board->RecoverAllBlocksOnBoard();
  std::vector<BlockAnimation> removed;
  std::vector<BlockIndex> tiles;
  for (int x = ReviveFirstRow; x <= ReviveLastRow; ++x) {
    for (int y = 0; y < BoardInstance::Size; ++y) {
      tiles.emplace_back(x, y);
      // Positions are gathered for whole rows, occupied or not, while the board is still untouched
      // by the removal.
      removed.emplace_back(x, y, board->GetTilePosition(x, y));
    }
  }
  board->RemoveBlocksOnBoard(tiles);
  PlayEngineUtil::DestroyBlockList(&removed);
  const auto& sounds = StreakCounter::ClearingSounds();
  if (!sounds.empty()) EngineSound::PlayOneShot(sounds.front(), 1.0f);
  // The game data is refreshed from the board after the removal and before the move log and the
  // save; otherwise both would work with the rows still filled.
  game->UpdateBlocksOnBoard(board->GetBlocksOnBoard());
  game->UpdateBlockColorsOnBoard(board->GetBlockColorsOnBoard());
  _manager._moveLog.Revive(*game);
  _manager.SaveGame();
  NoRoomMark::HideOn(_manager.MarkedContainers());
  // Moves before the revive are not second-guessed at the next game over.
  _manager.NotePosition(true);
  // Cleared before play resumes, so a no-space report raised by the resumed engine is handled and
  // not ignored.
  _handling = false;
  if (PlayEngine* engine = _manager.Engine()) engine->ResumePlaying();
}

void ClassicGameOverFlow::GameEnd() {
  GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr) return;
  // Counting comes before the popups, so the result is already stored while the ad-loading popup
  // is open.
  CountFinishedGame();
  if (GooglePlayManager* leaderboard = GooglePlayManager::Instance()) leaderboard->PostScore(game->Score);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->SendEventClassicPostScore(game->Score);
    analytics->SendEventClassicLevelEnd(game->Score, game->PlayDuration);
  }
  PopupManager* popups = PopupManager::Instance();
  if (ClassicGameManager::Config().AdsInterstitialLoadOnNeed() && popups != nullptr) {
    popups->Show(PopupName::ADS_LOADING, nullptr, [this](bool, const PopupData*) { ShowGameOverPopup(); });
    return;
  }
  ShowGameOverPopup();
}

void ClassicGameOverFlow::ShowGameOverPopup() {
  GameInstanceData* game = _manager.CurrentGame();
  PopupManager* popups = PopupManager::Instance();
  if (game == nullptr || popups == nullptr) return;
  // Does nothing after GameEnd, but it is the only count on the path of an ad closed early or
  // unavailable.
  CountFinishedGame();
  const ClassicGameStatistics& statistics = _manager.Statistics();
  // The popup reads these by position, so the order must stay. FairDeals and the hindsight
  // analysis follow the play duration as entries 4 and 5.
  PopupData inData{game->Score, statistics.GetRecord(ScoreRecordType::BEST_EVER),
                   statistics.GetHighestRecordBreakInGame(), game->PlayDuration, game->FairDeals,
                   ClassicHindsight::Analyse(_manager.PlacementLog())};
  popups->Show(PopupName::GAME_OVER, &inData);
}

void ClassicGameOverFlow::CountFinishedGame() {
  GameInstanceData* game = _manager.CurrentGame();
  if (game == nullptr || _counted) return;
  // Set before the work and not undone, so later calls return at the check above until Reset.
  _counted = true;
  _manager.Statistics().RecordGameEnd(game->Score, game->LineClearCount, game->ComboCount);
  ClassicDataManager::SaveStatistics(_manager.Statistics());
  ClassicDataManager::AddFinishedGame(ClassicFinishedGame::From(*game, DateUtil::NowString()));
}
