// "Play a code": the keypad types only code characters, up to twelve, shown in their groups; a
// refused code keeps the popup open with the reason, an accepted one closes it.
#include "ClassicUiTest.h"
#include "classic/PlayCodePopup.h"
#include "runtime/Button.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

#include <gtest/gtest.h>

namespace {
class PlayCodePopupTest : public ClassicUiTest {
 protected:
  void SetUp() override {
    ClassicUiTest::SetUp();
    Node* layer = UITheme::CreatePopupLayer(&Root());
    _popup = PlayCodePopup::Create(layer);
    _popup->onSubmit = [this](const std::string& code) {
      _submitted.push_back(code);
      return code == "Q3WXGZHCQWJH" ? std::string() : std::string("refused");
    };
    _manager = Root().CreateChild("Popups")->AddComponent<PopupManager>();
    _manager->popupInfos = {{PopupName::PLAY_CODE, _popup}};
    Step();
    _manager->Show(PopupName::PLAY_CODE, nullptr, [this](bool cancelled, const PopupData*) { _closed.push_back(cancelled); });
    StepSeconds(1);
  }
  void Click(const std::string& name) {
    Node* node = FindDeep(_popup->GetNode(), name);
    ASSERT_NE(node, nullptr) << name;
    node->GetComponent<Button>()->Click();
    Step(6);  // a tenth of a second, as a quick finger
  }
  static Node* FindDeep(Node& from, const std::string& name) {
    for (UIButton* button : from.GetComponentsInChildren<UIButton>(true)) {
      if (button->GetNode().Name() == name) return &button->GetNode();
    }
    return nullptr;
  }

  PlayCodePopup* _popup = nullptr;
  PopupManager* _manager = nullptr;
  std::vector<std::string> _submitted;
  std::vector<bool> _closed;
};

TEST_F(PlayCodePopupTest, TheKeypadTypesCodeCharactersUpToTwelve) {
  EXPECT_EQ(_popup->_codeText->String(), "....-....-....");
  for (char c : std::string("Q3WXGZHCQWJHKK")) Click(std::string("Key") + c);
  EXPECT_EQ(_popup->Typed(), "Q3WXGZHCQWJH");
  EXPECT_EQ(_popup->_codeText->String(), "Q3WX-GZHC-QWJH");
  Click("BackspaceButton");
  EXPECT_EQ(_popup->_codeText->String(), "Q3WX-GZHC-QWJ.");
  // Characters a code never uses are not typed at all.
  for (char c : {'0', '1', 'I', 'O', 'q', '-'}) _popup->Type(c);
  EXPECT_EQ(_popup->Typed(), "Q3WXGZHCQWJ");
}

TEST_F(PlayCodePopupTest, ARefusedCodeStaysWithItsReasonAndAnAcceptedOneCloses) {
  for (char c : std::string("Q3WXGZHCQWJK")) _popup->Type(c);
  Click("StartCodeButton");
  EXPECT_EQ(_submitted, std::vector<std::string>{"Q3WXGZHCQWJK"});
  EXPECT_EQ(_popup->_messageText->String(), "refused");
  EXPECT_TRUE(_closed.empty());
  // Typing again clears the reason.
  _popup->Backspace();
  EXPECT_EQ(_popup->_messageText->String(), "");
  _popup->Type('H');
  StepSeconds(0.5f);  // past the Play button's double-tap guard
  Click("StartCodeButton");
  StepSeconds(1);
  EXPECT_EQ(_closed, std::vector<bool>{false});
}
}  // namespace
