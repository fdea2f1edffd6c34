// GooglePlayManager: publishes classic best scores to the one leaderboard of the games service.
// Signs the player in silently at start (failures are only logged), with the prompt when the
// player asks for the leaderboard (a cancel does nothing; other failures show the network-error
// text box), posts the best-ever score before opening the board, and posts each finished game's
// score. The leaderboard id is a deployment setting ("leaderboard_id"). What it needs of higher
// layers is handed in by the app: the classic best-ever score and a way to open the text box.
// Scene singleton; main thread.
#pragma once

#include "common/SingletonComponent.h"
#include "runtime/Routine.h"

#include <functional>
#include <string>

class GooglePlayManager : public SingletonComponent<GooglePlayManager> {
 public:
  using Action = std::function<void()>;

  GooglePlayManager();

  std::string LeaderBoardID;
  std::string networkErrorTitleLocalizationKey = "Leaderboard.NETWORK_ERROR_TITLE";
  std::string networkErrorContentLocalizationKey = "Leaderboard.NETWORK_ERROR_CONTENT";

  // The classic best-ever score (the classic mode installs it).
  std::function<long long()> bestEverScore;
  // Opens the common text box with the texts of two localisation keys (the UI installs it).
  std::function<void(const std::string& titleKey, const std::string& contentKey)> openTextBox;

  Routine Initialize();
  void RequestSilentAuth(Action onSuccessAction);
  void RequestPromptAuth(Action onSuccessAction);
  void ShowLeaderBoardUI();
  void PostScore(int score);
  void CallLeaderBoard();
  void ShowNetworkErrorPopup();
};
