/*
 * Runs a local sign-in and keeps a sorted score list per leaderboard in a save file. Authenticate
 * settles _authenticated, either from the remembered flag or through the presenter's prompt, and
 * SubmitScore refuses scores until that is true. Entries is the shared read path: SubmitScore
 * rebuilds the list from it and ShowLeaderboard passes its result to the presenter. The presenter
 * must be set before a prompt or a board can appear.
 */
#include "services/LocalGamesService.h"

#include "common/DateUtil.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "runtime/SaveFile.h"
#include "services/ServiceSettings.h"

#include <algorithm>

const char* SignInStatusName(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success: return "Success";
    case SignInStatus::UiSignInRequired: return "UiSignInRequired";
    case SignInStatus::DeveloperError: return "DeveloperError";
    case SignInStatus::NetworkError: return "NetworkError";
    case SignInStatus::InternalError: return "InternalError";
    case SignInStatus::Canceled: return "Canceled";
    case SignInStatus::AlreadyInProgress: return "AlreadyInProgress";
    case SignInStatus::Failed: return "Failed";
    case SignInStatus::NotAuthenticated: return "NotAuthenticated";
  }
  return "Failed";
}

LocalGamesService::LocalGamesService(std::string playerName, bool networkError)
    : _playerName(std::move(playerName)), _networkError(networkError) {}

namespace {
std::string PlayerNameSetting(const ServiceSettings& settings) {
  std::string name = settings.GetString("games_player_name", "Player");
  if (!name.empty() && name.size() <= 40) return name;
  Log::Error("[Games] setting \"games_player_name\" must be 1 to 40 characters; using \"Player\"");
  return "Player";
}
bool NetworkErrorSetting(const ServiceSettings& settings) {
  auto found = settings.Raw().find("games_network_error");
  if (found == settings.Raw().end()) return false;
  if (found->is_boolean()) return found->get<bool>();
  Log::Error("[Games] setting \"games_network_error\" must be true or false; keeping false");
  return false;
}
}  // namespace

LocalGamesService::LocalGamesService(const ServiceSettings& settings)
    : LocalGamesService(PlayerNameSetting(settings), NetworkErrorSetting(settings)) {}

void LocalGamesService::Authenticate(bool allowPrompt, std::function<void(SignInStatus)> done) {
  // Wrapping done here lets each exit below report a status without testing for an empty callback.
  auto finish = [done](SignInStatus status) {
    if (done) done(status);
  };
  // The order of these checks matters: a player already signed in succeeds at once, and the
  // network error setting is tested before the remembered flag, so a silent sign-in fails under it
  // too.
  if (_authenticated) return finish(SignInStatus::Success);
  if (_networkError) return finish(SignInStatus::NetworkError);
  if (!allowPrompt) {
    // The platform remembers a player who accepted the prompt once.
    if (PreferenceStore::GetInt(SignedInKey, 0) == 1) {
      _authenticated = true;
      return finish(SignInStatus::Success);
    }
    // A silent attempt ends here without opening a prompt; the caller has to ask again with
    // allowPrompt true.
    return finish(SignInStatus::UiSignInRequired);
  }
  if (_prompting) return finish(SignInStatus::AlreadyInProgress);
  if (_presenter == nullptr) return finish(SignInStatus::InternalError);
  // Set before the presenter is called, because a presenter may answer inside the call. Set
  // afterwards, the flag would stay true and later prompts would end as AlreadyInProgress.
  _prompting = true;
  _presenter->ShowSignInPrompt(_playerName, [this, finish](bool accepted) {
    // Cleared before finish runs, so the caller's callback can start another prompt at once, for
    // example after Canceled.
    _prompting = false;
    if (!accepted) return finish(SignInStatus::Canceled);
    _authenticated = true;
    // A failed write costs only the silent sign-in of a later run; this run stays signed in.
    StorageResult saved = PreferenceStore::SetInt(SignedInKey, 1);
    if (!saved.IsOk()) Log::Warning("[Games] the sign-in could not be remembered: {}", StorageErrorMessage(saved));
    finish(SignInStatus::Success);
  });
}

std::vector<LeaderboardEntry> LocalGamesService::Entries(const std::string& leaderboardId) const {
  // NotFound is not logged, since a leaderboard has no record until its first score is saved.
  StorageValue<LeaderboardRecord> stored = SaveFile::Load<LeaderboardRecord>(leaderboardId, SaveFileName);
  if (!stored.IsOk() && stored.Status.Kind != StorageErrorKind::NotFound)
    Log::Error("[Games] the leaderboard could not be read: {}", stored.Status.Message);
  return stored.Value.Scores;
}

void LocalGamesService::SubmitScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done) {
  if (!_authenticated || score < 0) {
    if (done) done(false);
    return;
  }
  LeaderboardRecord record;
  record.Scores = Entries(leaderboardId);
  // The new entry goes last and the sort is stable, so among equal scores the older one comes
  // first and survives the removal below. With 500 and 300 stored, posting 500 again under the
  // same name leaves 500, 300 and the first 500's date.
  record.Scores.push_back({_playerName, score, DateUtil::NowString("yyyy-MM-dd")});
  std::stable_sort(record.Scores.begin(), record.Scores.end(),
                   [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.Score > b.Score; });
  // One line per distinct score: the same best posted again is not a new entry.
  record.Scores.erase(std::unique(record.Scores.begin(), record.Scores.end(),
                                  [](const LeaderboardEntry& a, const LeaderboardEntry& b) {
                                    return a.Score == b.Score && a.Player == b.Player;
                                  }),
                      record.Scores.end());
  // Cutting after the duplicates are gone keeps a repeated score from pushing out the tenth entry.
  // A score too low for a full list is dropped here, yet done still gets true if the save
  // succeeds.
  if (record.Scores.size() > MaxEntries) record.Scores.resize(MaxEntries);
  StorageResult saved = SaveFile::Save(leaderboardId, record, SaveFileName);
  if (!saved.IsOk()) Log::Warning("[Games] the score could not be saved: {}", StorageErrorMessage(saved));
  if (done) done(saved.IsOk());
}

void LocalGamesService::ShowLeaderboard(const std::string& leaderboardId) {
  CHECK_WARN_OR_RETURN_VOID(_presenter != nullptr, "[Games] no window to show the leaderboard in");
  _presenter->ShowLeaderboard(_playerName, Entries(leaderboardId));
}
