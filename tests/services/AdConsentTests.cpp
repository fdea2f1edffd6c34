/*
 * Runs the consent step that comes before ads, with a local consent service and a form that
 * answers by itself. Gather makes the service current, listens for the event that starts the ads,
 * runs the manager's routine for three frames and reports whether the event came. The tests then
 * read the form's counter, the manager's flags, the log and the stored preference. Service and
 * form are locals of each test handed over as plain pointers, so they must outlive the calls that
 * use them.
 */
#include "runtime/EventBus.h"
#include "runtime/Log.h"
#include "runtime/PreferenceStore.h"
#include "services/AdmobInitEvent.h"
#include "services/AdmobUmpManager.h"
#include "services/LocalConsentService.h"
#include "support/TestSupport.h"

#include <optional>
#include <string>

namespace {
// A consent form the test answers.
class AnsweringForm : public ConsentFormPresenter {
 public:
  explicit AnsweringForm(bool consent) : _consent(consent) {}
  void ShowConsentForm(bool privacyOptions, Answer answer) override {
    ++shown;
    lastWasPrivacyOptions = privacyOptions;
    // The answer is given inside the call, so no frame passes between showing the form and its
    // result.
    answer(_consent);
  }
  int shown = 0;
  bool lastWasPrivacyOptions = false;

 private:
  bool _consent;
};

class AdConsentTest : public RuntimeTest {
 protected:
  void TearDown() override {
    // The service was a local of the test body and is gone by now, so the pointer to it is dropped
    // before the rest is torn down.
    ConsentService::SetCurrent(nullptr);
    RuntimeTest::TearDown();
  }

  // Runs the start-up gathering; true when the ads were started.
  bool Gather(LocalConsentService& service) {
    ConsentService::SetCurrent(&service);
    bool started = false;
    // The subscription is in place before the routine starts, so an event in its first frame is
    // not missed. The flag is declared first and so outlives the handler that writes to it.
    Subscription subscription = EventBus::Subscribe<AdmobInitEvent>([&started](const AdmobInitEvent&) { started = true; });
    _manager = Root().CreateChild("Ump")->AddComponent<AdmobUmpManager>();
    _manager->StartRoutine(_manager->Initialize());
    Step(3);
    return started;
  }

  // Null until Gather has run.
  AdmobUmpManager* _manager = nullptr;
};
}  // namespace

TEST_F(AdConsentTest, PlayerOutsideTheRequirementGetsAdsWithoutAForm) {
  LocalConsentService service(false, "");
  AnsweringForm form(true);
  service.SetPresenter(&form);
  LogCapture log;
  EXPECT_TRUE(Gather(service));
  EXPECT_EQ(form.shown, 0);
  EXPECT_TRUE(_manager->IsNotRequiredUser());
  EXPECT_TRUE(_manager->CanRequestAds());
  EXPECT_TRUE(log.Contains("[UMP] Consent start, status: Unknown"));
  EXPECT_TRUE(log.Contains("[UMP] Consent completion, status: NotRequired"));
}

TEST_F(AdConsentTest, RequiredConsentIsAskedOnceAndRemembered) {
  {
    // The first service and its form end with this block, so only the stored preference can carry
    // the answer to the next one.
    LocalConsentService service(true, "");
    AnsweringForm form(true);
    service.SetPresenter(&form);
    EXPECT_TRUE(Gather(service));
    EXPECT_EQ(form.shown, 1);
    EXPECT_FALSE(_manager->IsNotRequiredUser());
  }
  // A later run finds the stored answer and shows no form.
  LocalConsentService again(true, "");
  AnsweringForm form(true);
  again.SetPresenter(&form);
  // Update alone brings back the stored answer; the request for a form after it then has nothing
  // to ask.
  again.Update(nullptr);
  EXPECT_EQ(again.Status(), ConsentStatus::Obtained);
  again.LoadAndShowConsentFormIfRequired(nullptr);
  EXPECT_EQ(form.shown, 0);
}

TEST_F(AdConsentTest, DismissedFormMeansNoAdsThisRun) {
  LocalConsentService service(true, "");
  AnsweringForm form(false);
  service.SetPresenter(&form);
  EXPECT_FALSE(Gather(service));
  EXPECT_EQ(form.shown, 1);
  EXPECT_FALSE(_manager->CanRequestAds());
  // Refusing is kept apart from not being asked: no ads may be requested, yet the player still
  // counts as one who needs consent.
  EXPECT_FALSE(_manager->IsNotRequiredUser());
}

TEST_F(AdConsentTest, UpdateErrorIsLoggedAndStartsNoAds) {
  LocalConsentService service(false, "no network");
  LogCapture log;
  EXPECT_FALSE(Gather(service));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UMP] Consent Update error: no network"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UMP] Consent error, stop ads...."));
}

TEST_F(AdConsentTest, NoWindowForTheFormIsAFormErrorWithoutCompletion) {
  // No presenter is set here, so the required form cannot be shown, and the routine must end with
  // an error and no completion line.
  LocalConsentService service(true, "");
  LogCapture log;
  EXPECT_FALSE(Gather(service));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UMP] Consent Load error: "));
  EXPECT_FALSE(log.Contains("[UMP] Consent completion"));
}

TEST_F(AdConsentTest, PrivacyOptionsChangeTheStoredAnswerAndResetForgetsIt) {
  LocalConsentService service(true, "");
  AnsweringForm accept(true);
  service.SetPresenter(&accept);
  ASSERT_TRUE(Gather(service));
  AnsweringForm withdraw(false);
  // The second form takes over from the first, which had accepted, so a changed status can only
  // come from this refusal.
  service.SetPresenter(&withdraw);
  _manager->ShowPrivacyOptionsForm();
  EXPECT_TRUE(withdraw.lastWasPrivacyOptions);
  EXPECT_EQ(service.Status(), ConsentStatus::Required);
  EXPECT_EQ(PreferenceStore::GetString(LocalConsentService::StoreKey), "Required");
  // Resetting removes the key altogether rather than storing another status.
  _manager->ResetConsent();
  EXPECT_FALSE(PreferenceStore::HasKey(LocalConsentService::StoreKey));
}
