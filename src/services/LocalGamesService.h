// LocalGamesService: the games platform the game ships with. The player's profile (a display name,
// setting "games_player_name", default "Player") signs in with a small prompt the player can accept
// or cancel; after one accepted prompt the silent sign-in of later runs succeeds (remembered in
// the preference store under "GamesSignedIn"). Scores go to a save file "Leaderboard", one record
// per leaderboard id holding the player's ten best submissions with their dates; the leaderboard
// screen lists them. "games_network_error" (true) makes every sign-in fail with a network error.
// The prompt and the board are drawn by the UI (GamesServicePresenter). Main thread.
#pragma once

#include "runtime/JsonRecord.h"
#include "services/GamesService.h"

#include "runtime/Component.h"

#include <string>
#include <vector>

struct ServiceSettings;

struct LeaderboardEntry {
  std::string Player;
  long long Score = 0;
  std::string Date;  // "yyyy-MM-dd"
};
JSON_RECORD(LeaderboardEntry, Player, Score, Date)

// What the save file keeps per leaderboard.
struct LeaderboardRecord {
  std::vector<LeaderboardEntry> Scores;
};
JSON_RECORD(LeaderboardRecord, Scores)

class GamesServicePresenter {
 public:
  virtual ~GamesServicePresenter() = default;
  virtual void ShowSignInPrompt(const std::string& playerName, std::function<void(bool accepted)> answer) = 0;
  virtual void ShowLeaderboard(const std::string& playerName, const std::vector<LeaderboardEntry>& entries) = 0;
};

class LocalGamesService : public Component, public GamesService {
 public:
  static constexpr const char* SignedInKey = "GamesSignedIn";
  static constexpr const char* SaveFileName = "Leaderboard";
  static constexpr size_t MaxEntries = 10;

  LocalGamesService(std::string playerName, bool networkError);
  // From the deployment settings ("games_player_name", "games_network_error").
  explicit LocalGamesService(const ServiceSettings& settings);

  bool IsAuthenticated() const override { return _authenticated; }
  void Authenticate(bool allowPrompt, std::function<void(SignInStatus)> done) override;
  void SubmitScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  void SetPresenter(GamesServicePresenter* presenter) { _presenter = presenter; }
  const std::string& PlayerName() const { return _playerName; }
  // The stored best scores of a leaderboard, best first.
  std::vector<LeaderboardEntry> Entries(const std::string& leaderboardId) const;

 private:
  std::string _playerName;
  bool _networkError;
  bool _authenticated = false;
  bool _prompting = false;
  GamesServicePresenter* _presenter = nullptr;
};
