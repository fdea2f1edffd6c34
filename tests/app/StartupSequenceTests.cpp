// The play scene's start-up as a player meets it: the first-screen rule, the consent screen that
// holds back every outside service until it is accepted, and the ordered start-up sequence that
// ends on the menu or on the tutorial game.
#include "app/InitializeManager.h"
#include "classic/ClassicDataManager.h"
#include "content/LocalizationManager.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/Log.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/PictureLibrary.h"
#include "runtime/PreferenceStore.h"
#include "runtime/Text.h"
#include "runtime/TweenManager.h"
#include "runtime/UrlOpener.h"
#include "services/AdmobUmpManager.h"
#include "services/FirebaseManager.h"
#include "services/GooglePlayManager.h"
#include "services/PrivacyPolicy.h"
#include "services/RemoteConfigManager.h"
#include "services/ServiceSettings.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"
#include "ui/screens/ConsentScreen.h"
#include "ui/screens/MenuScreen.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {
class StartupSequenceTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TweenManager::Install(*_app);
    MainThreadQueue::Install();
    LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings");
    LocalizationManager::SelectLocale("en");
    PictureLibrary::AddGenerated();
    // Each case of a table starts over.
    _consent = FakeConsentService{ConsentStatus::NotRequired};
    _games = FakeGamesService{};
    _opened.clear();
    _classicStarts = 0;
    ConsentService::SetCurrent(&_consent);
    GamesService::SetCurrent(&_games);
    UrlOpener::SetBackend([this](const std::string& url) {
      _opened.push_back(url);
      return std::string();
    });
    ClassicDataManager::Initialize();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    MainThreadQueue::Clear();
    UrlOpener::Reset();
    ConsentService::SetCurrent(nullptr);
    GamesService::SetCurrent(nullptr);
  }

  // What an earlier run left: the accepted policy version and whether the tutorial was finished.
  static void EarlierRun(int acceptedPolicy, bool tutorialFinished) {
    if (acceptedPolicy > 0) PreferenceStore::SetInt(PrivacyPolicy::PreferenceKey, acceptedPolicy);
    ClassicGameStatistics statistics;
    statistics.TutorialIndex = tutorialFinished ? -1 : 0;
    ClassicDataManager::SaveStatistics(statistics);
  }

  // The play scene: the services, the screens and the start-up sequence, set up in one frame.
  void BuildScene() {
    Node* services = Root().CreateChild("Services");
    services->AddComponent<PrivacyPolicy>();
    services->AddComponent<FirebaseManager>();
    services->AddComponent<RemoteConfigManager>();
    services->AddComponent<GooglePlayManager>();
    services->AddComponent<AdmobUmpManager>();
    _startup = services->AddComponent<InitializeManager>();
    _startup->startClassicGame = [this] { ++_classicStarts; };
    Node* canvas = Root().CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    _screens = Root().CreateChild("Screens")->AddComponent<ScreenManager>();
    _consentScreen = ConsentScreen::Create(canvas);
    _screens->screens = {MenuScreen::Create(canvas), _consentScreen};
    Node* game = UITheme::StretchNode(canvas, "GameScreen");
    auto* gameScreen = game->AddComponent<UIScreen>();
    gameScreen->id = "game";
    _screens->screens.push_back(gameScreen);
    _screens->FirstScreenRule = &InitializeManager::ApplyFirstScreenRule;
  }

  bool StepUntil(const std::function<bool()>& done) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Step();
    }
    return true;
  }

  // No outside service has been asked for anything yet.
  void ExpectNoServiceStarted() {
    EXPECT_FALSE(_startup->IsSdkReady);
    EXPECT_FALSE(FirebaseManager::Instance()->IsCheckFinished());
    EXPECT_EQ(_games.signIns, 0);
    EXPECT_EQ(_consent.updates, 0);
  }

  static long IndexOf(const std::vector<LogLine>& lines, const std::string& message) {
    auto found = std::find_if(lines.begin(), lines.end(),
                              [&](const LogLine& line) { return line.Message.rfind(message, 0) == 0; });
    return found == lines.end() ? -1 : static_cast<long>(found - lines.begin());
  }

  FakeConsentService _consent{ConsentStatus::NotRequired};
  FakeGamesService _games;
  InitializeManager* _startup = nullptr;
  ScreenManager* _screens = nullptr;
  ConsentScreen* _consentScreen = nullptr;
  std::vector<std::string> _opened;
  int _classicStarts = 0;
};

TEST_F(StartupSequenceTest, FirstRunShowsConsentAndStartsNothingUntilItIsAccepted) {
  LogCapture log;
  EarlierRun(0, false);
  BuildScene();
  Step();
  EXPECT_EQ(_screens->CurrentScreenId(), "consent");
  // However long the player reads, nothing outside starts.
  Step(240);
  ExpectNoServiceStarted();
  EXPECT_EQ(_screens->CurrentScreenId(), "consent");
  EXPECT_EQ(IndexOf(log.Lines(), "Initialize Manager finished..."), -1);
  EXPECT_EQ(_classicStarts, 0);

  // The links open the two documents in the browser and change nothing else.
  _consentScreen->_privacyPolicyLink->GetNode().GetComponent<Button>()->Click();
  _consentScreen->_termsOfServiceLink->GetNode().GetComponent<Button>()->Click();
  EXPECT_EQ(_opened, (std::vector<std::string>{ServiceSettings::Current().PrivacyPolicyUrl,
                                              ServiceSettings::Current().TermsOfServiceUrl}));
  Step(30);
  ExpectNoServiceStarted();

  ASSERT_TRUE(_consentScreen->_continueButton->GetNode().GetComponent<Button>()->Click());
  EXPECT_EQ(_consentScreen->_continueText->String(), LocalizationManager::GetLocaleStringWithKey("COMMON_LOADING"));
  EXPECT_EQ(PreferenceStore::GetInt(PrivacyPolicy::PreferenceKey), 1);
  ASSERT_TRUE(StepUntil([this] { return _startup->IsSdkReady; }));

  // A fresh install goes on to the tutorial game, and the services started in their order.
  EXPECT_EQ(_screens->CurrentScreenId(), "game");
  EXPECT_EQ(_classicStarts, 1);
  EXPECT_EQ(_games.signIns, 1);
  EXPECT_EQ(_consent.updates, 1);
  std::vector<LogLine> lines = log.Lines();
  long consent = IndexOf(lines, "check and wait for User Consent...");
  long ads = IndexOf(lines, "[UMP] Consent start");
  long finished = IndexOf(lines, "Initialize Manager finished...");
  ASSERT_GE(consent, 0);
  EXPECT_LT(consent, ads);
  EXPECT_LT(ads, finished);
}

TEST_F(StartupSequenceTest, TheFirstScreenAndTheLastFollowPolicyAndTutorial) {
  struct Case {
    int acceptedPolicy;
    bool tutorialFinished;
    const char* firstScreen;  // after the first frame, before any service started
    const char* lastScreen;   // once the sequence has finished
    int classicStarts;
  };
  const Case cases[] = {
      {1, true, "menu", "menu", 0},  // a returning player sees the menu before the services start
      {1, false, "", "game", 1},     // consent given, tutorial not played: the sequence opens the game
      {2, true, "menu", "menu", 0},  // accepted a later version than this build ships
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.acceptedPolicy) + (c.tutorialFinished ? " finished" : " unfinished"));
    TearDown();
    SetUp();
    EarlierRun(c.acceptedPolicy, c.tutorialFinished);
    BuildScene();
    Step();
    EXPECT_EQ(_screens->CurrentScreenId(), c.firstScreen);
    ExpectNoServiceStarted();
    ASSERT_TRUE(StepUntil([this] { return _startup->IsSdkReady; }));
    EXPECT_EQ(_screens->CurrentScreenId(), c.lastScreen);
    EXPECT_EQ(_classicStarts, c.classicStarts);
    EXPECT_EQ(PreferenceStore::GetInt(PrivacyPolicy::PreferenceKey), c.acceptedPolicy);
  }
}

TEST_F(StartupSequenceTest, ARaisedPolicyVersionAsksAgainAndTheAnswerIsKept) {
  EarlierRun(1, true);
  Node* node = Root().CreateChild("Policy");
  auto* policy = node->AddComponent<PrivacyPolicy>();
  EXPECT_FALSE(policy->NewPrivacyPolicyInApk());
  EXPECT_TRUE(policy->IsConsentConfirmed());
  policy->policyVersion = 2;
  EXPECT_TRUE(policy->NewPrivacyPolicyInApk());
  policy->UpdateLocalPolicyVersion();
  EXPECT_EQ(PreferenceStore::GetInt(PrivacyPolicy::PreferenceKey), 2);
  EXPECT_FALSE(policy->NewPrivacyPolicyInApk());
}
}  // namespace
