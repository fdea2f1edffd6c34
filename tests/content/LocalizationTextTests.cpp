/*
 * Drives LocalizationText on small label trees. Once a Step has run, the localiser has replaced a
 * braced key in the label's Text with the text of the selected locale, and it writes the label
 * again when LocaleChangedEvent arrives. The tests therefore build their nodes and call Step
 * before they change the locale or read a label.
 */
#include "content/LocaleChangedEvent.h"
#include "content/LocalizationManager.h"
#include "content/LocalizationText.h"
#include "runtime/Log.h"
#include "runtime/Text.h"
#include "support/TestSupport.h"

namespace {
class LocalizationTextTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    LocalizationManager::Reset();
    ASSERT_GT(LocalizationManager::LoadStringTables(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "strings"), 0);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    LocalizationManager::Reset();
  }

  // A label node with its Text, and the localiser on `holder` (the label itself or a parent).
  Text* AddLabel(const std::string& content, bool localiserOnParent = false) {
    Node* parent = Root().CreateChild("Panel");
    Node* label = parent->CreateChild("Label");
    Text* text = label->AddComponent<Text>(content);
    (localiserOnParent ? parent : label)->AddComponent<LocalizationText>();
    return text;
  }
};
}  // namespace

TEST_F(LocalizationTextTest, BracedKeyShowsItsTextAndFollowsTheLocale) {
  Text* title = AddLabel("{Daily.DAILY_CHALLENGE}");
  Text* nested = AddLabel("{Common.CONTINUE}", true);
  Step();
  EXPECT_EQ(title->String(), "Daily Challenge");
  EXPECT_EQ(nested->String(), "Continue");
  // There is no Step after this call, so the labels must be rewritten while the event is being
  // delivered.
  LocalizationManager::SetLocaleByLanguageCode("de-DE");
  EXPECT_EQ(title->String(), "Tägliche Herausforderung");
  EXPECT_EQ(nested->String(), "Weiter");
  LocalizationManager::SetLocaleByLanguageCode("vi");
  EXPECT_EQ(title->String(), "Thử thách hằng ngày");
}

TEST_F(LocalizationTextTest, LabelWithoutBracesKeepsItsTextButListens) {
  Text* plain = AddLabel("Score: 12");
  Text* halfBraced = AddLabel("{Common.CONTINUE");
  Step();
  LocalizationManager::SetLocaleByLanguageCode("fr");
  EXPECT_EQ(plain->String(), "Score: 12");
  EXPECT_EQ(halfBraced->String(), "{Common.CONTINUE");
  EXPECT_EQ(Root().Find("Label")->GetComponent<LocalizationText>()->Key(), "");
}

TEST_F(LocalizationTextTest, StopsListeningWhenDestroyed) {
  Text* title = AddLabel("{Daily.DAILY_CHALLENGE}");
  Step();
  // Counted once the localiser is running, and compared as a difference because other listeners
  // may exist.
  size_t listeners = EventBus::SubscriberCount<LocaleChangedEvent>();
  // Takes the label down with its parent, so title must not be read from here on.
  Node::Destroy(Root().Find("Panel"));
  Step();
  EXPECT_EQ(EventBus::SubscriberCount<LocaleChangedEvent>(), listeners - 1);
  (void)title;
  LocalizationManager::SetLocaleByLanguageCode("es");  // must not touch the destroyed label
}

TEST_F(LocalizationTextTest, NoTextComponentIsWarned) {
  Root().CreateChild("Empty")->AddComponent<LocalizationText>();
  LogCapture log;
  // The capture began after the component was added, so the warning has to come from this Step.
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no text component found"));
}
