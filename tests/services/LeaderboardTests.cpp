/*
 * Runs the leaderboard flow from the play manager through a local games service to a presenter
 * that records what would be drawn. Starting the manager tries a silent sign-in; opening the board
 * then prompts if needed, posts the best score and shows the entries. The presenter answers at
 * once, so the flow is over when ShowLeaderBoardUI returns.
 */
#include "runtime/Log.h"
#include "services/GooglePlayManager.h"
#include "services/LocalGamesService.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {
// Records what the games service would draw and answers the sign-in prompt.
class RecordingPresenter : public GamesServicePresenter {
 public:
  explicit RecordingPresenter(bool accept) : _accept(accept) {}
  void ShowSignInPrompt(const std::string&, std::function<void(bool)> answer) override {
    events.push_back("prompt");
    answer(_accept);
  }
  void ShowLeaderboard(const std::string&, const std::vector<LeaderboardEntry>& entries) override {
    // Notes only the top score, with -1 standing for an empty board, where front() would be
    // undefined.
    events.push_back("board:" + std::to_string(entries.empty() ? -1 : entries.front().Score));
  }
  std::vector<std::string> events;

 private:
  bool _accept;
};

class LeaderboardTest : public RuntimeTest {
 protected:
  void TearDown() override {
    // The service is a local of the test body and is already destroyed here, so the pointer is
    // cleared before the scene is torn down.
    GamesService::SetCurrent(nullptr);
    RuntimeTest::TearDown();
  }

  // The caller keeps ownership of the service. The hooks are set before the start routine, and the
  // step lets it make its silent sign-in attempt.
  GooglePlayManager* StartManager(LocalGamesService& service, long long best) {
    GamesService::SetCurrent(&service);
    auto* manager = Root().CreateChild("Play")->AddComponent<GooglePlayManager>();
    manager->bestEverScore = [best] { return best; };
    manager->openTextBox = [this](const std::string& title, const std::string& content) {
      textBoxes.push_back(title + "|" + content);
    };
    manager->StartRoutine(manager->Initialize());
    Step();
    return manager;
  }

  std::vector<std::string> textBoxes;
};
}  // namespace

TEST_F(LeaderboardTest, SignedOutPlayerIsPromptedAndTheBestIsPostedBeforeTheBoardOpens) {
  LocalGamesService service("Ana", false);
  RecordingPresenter presenter(true);
  service.SetPresenter(&presenter);
  LogCapture log;
  GooglePlayManager* manager = StartManager(service, 480);
  EXPECT_TRUE(log.Contains("Silent Auth: Authentication failed by UiSignInRequired"));
  manager->ShowLeaderBoardUI();
  EXPECT_EQ(presenter.events, (std::vector<std::string>{"prompt", "board:480"}));
  EXPECT_TRUE(log.Contains("Prompt Auth: Authentication success"));
  // Signed in now: the next opening asks nothing, and a later run signs in silently.
  manager->ShowLeaderBoardUI();
  // Two events from the first opening plus a single board event.
  EXPECT_EQ(presenter.events.size(), 3u);
  // A separate service object for the same player, so the sign-in must have been remembered
  // outside the first one.
  LocalGamesService nextRun("Ana", false);
  nextRun.Authenticate(false, nullptr);
  EXPECT_TRUE(nextRun.IsAuthenticated());
}

TEST_F(LeaderboardTest, BestOfZeroOpensTheBoardWithoutASubmission) {
  LocalGamesService service("Ana", false);
  RecordingPresenter presenter(true);
  service.SetPresenter(&presenter);
  GooglePlayManager* manager = StartManager(service, 0);
  manager->ShowLeaderBoardUI();
  // A best of 0 is not posted, so the board opens empty.
  EXPECT_EQ(presenter.events, (std::vector<std::string>{"prompt", "board:-1"}));
  EXPECT_TRUE(service.Entries(manager->LeaderBoardID).empty());
}

TEST_F(LeaderboardTest, CancelledPromptShowsNothing) {
  LocalGamesService service("Ana", false);
  RecordingPresenter presenter(false);
  service.SetPresenter(&presenter);
  LogCapture log;
  GooglePlayManager* manager = StartManager(service, 300);
  manager->ShowLeaderBoardUI();
  EXPECT_EQ(presenter.events, (std::vector<std::string>{"prompt"}));
  EXPECT_TRUE(textBoxes.empty());
  EXPECT_TRUE(log.Contains("Prompt Auth: Authentication canceld"));
}

TEST_F(LeaderboardTest, NetworkErrorShowsTheTextBoxWithItsKeys) {
  // The true makes authentication end in NetworkError, even though this presenter would accept the
  // prompt.
  LocalGamesService service("Ana", true);
  RecordingPresenter presenter(true);
  service.SetPresenter(&presenter);
  LogCapture log;
  GooglePlayManager* manager = StartManager(service, 300);
  manager->ShowLeaderBoardUI();
  EXPECT_TRUE(log.Contains("Prompt Auth: Authentication failed: NetworkError"));
  EXPECT_EQ(textBoxes, (std::vector<std::string>{"Leaderboard.NETWORK_ERROR_TITLE|Leaderboard.NETWORK_ERROR_CONTENT"}));
}

TEST_F(LeaderboardTest, BoardKeepsTheTenBestDistinctScores) {
  LocalGamesService service("Ana", false);
  RecordingPresenter presenter(true);
  service.SetPresenter(&presenter);
  GooglePlayManager* manager = StartManager(service, 0);
  manager->RequestPromptAuth(nullptr);
  // Twelve posts hold eleven distinct scores, since 50 comes twice. Keeping ten drops the 1, so
  // the last entry is 2.
  for (int score : {5, 50, 500, 50, 1, 2, 3, 4, 6, 7, 8, 9}) manager->PostScore(score);
  std::vector<LeaderboardEntry> entries = service.Entries(manager->LeaderBoardID);
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries.front().Score, 500);
  EXPECT_EQ(entries[1].Score, 50);
  EXPECT_EQ(entries[2].Score, 9);
  EXPECT_EQ(entries.back().Score, 2);
}
