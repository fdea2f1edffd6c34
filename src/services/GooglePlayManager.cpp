/*
 * Signs the player in to the current games service and sends scores to one leaderboard. Both
 * sign-in requests hand the service a callback that, on success, sends the login event before
 * running the caller's action. The board opens directly for a player already signed in; otherwise
 * the prompt request carries the opening as its success action. No sign-in state is kept here: the
 * service is looked up again on every call.
 */
#include "services/GooglePlayManager.h"

#include "runtime/Log.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseCustomParam.h"
#include "services/GamesService.h"
#include "services/ServiceSettings.h"

GooglePlayManager::GooglePlayManager()
    : LeaderBoardID(ServiceSettings::Current().GetString("leaderboard_id", "local_leaderboard1")) {}

Routine GooglePlayManager::Initialize() {
  // The local games service needs no client configuration; the sign-in is not waited for.
  RequestSilentAuth(nullptr);
  co_return;
}

namespace {
void SendLogin() {
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->SendEventLogin(FirebaseCustomParam::LOGIN_TYPE, FirebaseCustomParam::LOGIN_TYPE_GOOGLE);
}
}  // namespace

void GooglePlayManager::RequestSilentAuth(Action onSuccessAction) {
  GamesService* service = GamesService::Current();
  // Without a service the request ends here and the action is dropped, so callers must not count
  // on it running.
  if (service == nullptr) {
    Log::Info("Silent Auth: Authentication failed by {}", SignInStatusName(SignInStatus::InternalError));
    return;
  }
  service->Authenticate(false, [onSuccessAction](SignInStatus status) {
    if (status == SignInStatus::Success) {
      SendLogin();
      if (onSuccessAction) onSuccessAction();
      Log::Info("Silent Auth: Authentication success");
    } else {
      Log::Info("Silent Auth: Authentication failed by {}", SignInStatusName(status));
    }
  });
}

void GooglePlayManager::RequestPromptAuth(Action onSuccessAction) {
  GamesService* service = GamesService::Current();
  if (service == nullptr) {
    Log::Info("Prompt Auth: Authentication failed: {}", SignInStatusName(SignInStatus::InternalError));
    ShowNetworkErrorPopup();
    return;
  }
  service->Authenticate(true, [this, onSuccessAction](SignInStatus status) {
    if (status == SignInStatus::Success) {
      SendLogin();
      if (onSuccessAction) onSuccessAction();
      Log::Info("Prompt Auth: Authentication success");
    } else if (status == SignInStatus::Canceled) {
      Log::Info("Prompt Auth: Authentication canceld");
    } else {
      Log::Info("Prompt Auth: Authentication failed: {}", SignInStatusName(status));
      ShowNetworkErrorPopup();
    }
  });
}

void GooglePlayManager::ShowLeaderBoardUI() {
  GamesService* service = GamesService::Current();
  if (service != nullptr && service->IsAuthenticated()) {
    CallLeaderBoard();
    return;
  }
  // The board opens only as the success action, so a cancelled or failed prompt leaves it closed.
  RequestPromptAuth([this] { CallLeaderBoard(); });
}

void GooglePlayManager::CallLeaderBoard() {
  GamesService* service = GamesService::Current();
  if (service == nullptr) return;
  // With no bestEverScore installed the best counts as 0, and 0 is not submitted: the board still
  // opens, but nothing is posted.
  long long best = bestEverScore ? bestEverScore() : 0;
  if (best > 0) service->SubmitScore(LeaderBoardID, best, nullptr);
  service->ShowLeaderboard(LeaderBoardID);
}

// Sends the score as given, 0 included, and ignores the outcome; without a service the score is
// dropped, not queued.
void GooglePlayManager::PostScore(int score) {
  if (GamesService* service = GamesService::Current()) service->SubmitScore(LeaderBoardID, score, nullptr);
}

void GooglePlayManager::ShowNetworkErrorPopup() {
  if (openTextBox) openTextBox(networkErrorTitleLocalizationKey, networkErrorContentLocalizationKey);
}
