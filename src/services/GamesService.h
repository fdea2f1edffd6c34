// GamesService: the game's interface to a games platform — sign-in (silent, or with the platform's
// prompt), score submission to a leaderboard and the platform's leaderboard screen.
// LocalGamesService is the implementation the game ships with.
#pragma once

#include <functional>
#include <string>

enum class SignInStatus {
  Success,
  UiSignInRequired,
  DeveloperError,
  NetworkError,
  InternalError,
  Canceled,
  AlreadyInProgress,
  Failed,
  NotAuthenticated
};

// "Success", "UiSignInRequired", ... as the platform names its results.
const char* SignInStatusName(SignInStatus status);

class GamesService {
 public:
  virtual ~GamesService() = default;

  virtual bool IsAuthenticated() const = 0;
  // allowPrompt false: never shows anything (silent sign-in).
  virtual void Authenticate(bool allowPrompt, std::function<void(SignInStatus)> done) = 0;
  virtual void SubmitScore(const std::string& leaderboardId, long long score, std::function<void(bool)> done) = 0;
  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;

  static GamesService* Current() { return _current; }
  static void SetCurrent(GamesService* service) { _current = service; }

 private:
  static inline GamesService* _current = nullptr;
};
