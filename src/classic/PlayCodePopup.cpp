/*
 * Lets the player tap in a game code on an on-screen keypad and hands it to onSubmit. Create
 * builds the nodes and wires the character keys; Initialize wires play, delete and close. Key taps
 * change _typed and _message, and Refresh then copies both to the labels, so a new way of changing
 * them has to end with Refresh too.
 */
#include "classic/PlayCodePopup.h"

#include "classic/ClassicGameCode.h"
#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Text.h"
#include "ui/screens/UIButton.h"
#include "ui/theme/UITheme.h"

namespace {
constexpr int KeysPerRow = 8;
constexpr float KeySize = 62;
constexpr float KeyStep = 68;
constexpr float KeypadTop = -300;  // the first row's centre, below the content's top
constexpr float KeyBlockTime = 0.05f;
}  // namespace

PlayCodePopup* PlayCodePopup::Create(Node* layer) {
  PopupFrame frame = UITheme::BuildPopupFrame(layer, "PlayCodePopup", {UITheme::PopupWidth, 900},
                                              UITheme::Localized("GameCode.PLAY_A_CODE"));
  auto* popup = Popup::AttachTo<PlayCodePopup>(frame);
  Node* content = frame.content;
  UITheme::Label(content, "Hint", UITheme::Localized("GameCode.ENTER_HINT"), {0.5f, 1}, {520, 70}, {0, -50},
                 UITheme::CaptionSize, UITheme::InkSoft);
  Node* field = UITheme::UiNode(content, "Field", {0.5f, 1}, {500, 78}, {0, -136});
  UITheme::Panel(field, UITheme::CardInset, 1.0f)->SetRaycastTarget(false);
  popup->_codeText = UITheme::Label(field, "Code", "", {0.5f, 0.5f}, {480, 66}, {0, 0}, UITheme::HeadingSize,
                                    UITheme::Ink, TextAlign::MiddleCenter, true);
  popup->_messageText = UITheme::Label(content, "Message", "", {0.5f, 1}, {540, 64}, {0, -210}, UITheme::CaptionSize,
                                       UITheme::FaceColor(ButtonStyle::Danger));

  const std::string_view keys = ClassicGameCode::Alphabet;
  // Centres the row on the content: -68 * 7 / 2 = -238, so the eight key centres run from -238 to
  // 238.
  const float left = -KeyStep * (KeysPerRow - 1) / 2.0f;
  for (size_t i = 0; i < keys.size(); ++i) {
    const float x = left + KeyStep * static_cast<float>(i % KeysPerRow);
    const float y = KeypadTop - KeyStep * static_cast<float>(i / KeysPerRow);
    const char key = keys[i];
    Node* node = UITheme::MakeButton(content, std::string("Key") + key, std::string(1, key), ButtonStyle::Secondary,
                                     {0.5f, 1}, {KeySize, KeySize}, {x, y});
    auto* button = node->GetComponent<UIButton>();
    // Keys may be tapped twice in a row ("QQ"); the guard only swallows a bounce.
    button->blockTime = KeyBlockTime;
    button->AddListener([popup, key] { popup->Type(key); });
  }
  // Taking one off the count keeps a full last row from counting as another: 32 keys would give 31
  // / 8 = 3, the fourth row. The alphabet must not be empty, since the unsigned count would wrap.
  const float lastRow = KeypadTop - KeyStep * static_cast<float>((keys.size() - 1) / KeysPerRow);
  // Rubs out the last character; it sits under the right end of the keypad.
  constexpr float DeleteWidth = KeyStep * 3 - (KeyStep - KeySize);
  popup->_backspaceButton =
      UITheme::MakeButton(content, "BackspaceButton", UITheme::Localized("GameCode.DELETE"), ButtonStyle::Danger,
                          {0.5f, 1}, {DeleteWidth, KeySize}, {-left - KeyStep, lastRow - KeyStep})
          ->GetComponent<UIButton>();
  popup->_backspaceButton->blockTime = KeyBlockTime;
  popup->_playButton = UITheme::MakeButton(content, "StartCodeButton", UITheme::Localized("GameCode.PLAY"),
                                           ButtonStyle::Primary, {0.5f, 0}, {380, UITheme::ButtonHeight}, {0, 64})
                           ->GetComponent<UIButton>();
  popup->_closeButton = UITheme::MakeIconButton(frame.container, "CloseButton", "icon_cross", ButtonStyle::Danger,
                                                {1, 1}, 76, {-52, -52})
                            ->GetComponent<UIButton>();
  return popup;
}

void PlayCodePopup::Initialize() {
  Popup::Initialize();
  if (_playButton != nullptr) _playButton->AddListener([this] { Submit(); });
  if (_backspaceButton != nullptr) _backspaceButton->AddListener([this] { Backspace(); });
  if (_closeButton != nullptr) _closeButton->AddListener([this] { Hide(true); });
}

void PlayCodePopup::OnShowing(const PopupData* inData) {
  // Cleared before the base class shows the popup, so an earlier entry or refusal does not
  // reappear.
  _typed.clear();
  _message.clear();
  Refresh();
  Popup::OnShowing(inData);
}

void PlayCodePopup::Type(char c) {
  // The match is exact, so a character in the other case is dropped unless the alphabet holds it
  // as well. A character beyond the full length is also ignored, and the message then stays.
  if (ClassicGameCode::Alphabet.find(c) == std::string_view::npos) return;
  if (_typed.size() >= static_cast<size_t>(ClassicGameCode::Length)) return;
  _typed += c;
  _message.clear();
  Refresh();
}

void PlayCodePopup::Backspace() {
  if (!_typed.empty()) _typed.pop_back();
  _message.clear();
  Refresh();
}

void PlayCodePopup::Submit() {
  // The code is passed on even when it is incomplete; judging it is left to onSubmit. An empty
  // answer means accepted, any other text is the refusal to display. The call comes before Hide,
  // so the popup is still open while onSubmit runs, and a refusal keeps the typed characters for
  // correction.
  std::string refused = onSubmit ? onSubmit(_typed) : UITheme::Localized("GameCode.ERROR_UNAVAILABLE");
  if (refused.empty()) {
    Hide(false);
    return;
  }
  _message = std::move(refused);
  Refresh();
}

std::string PlayCodePopup::Shown() const {
  std::string text;
  for (int i = 0; i < ClassicGameCode::Length; ++i) {
    // The dash goes before every fourth place except the first, so none trails at the end. Were
    // the length 8, typing "QQQQQ" would show "QQQQ-Q...". Dashes and dots exist only in this text
    // and never enter _typed.
    if (i > 0 && i % 4 == 0) text += '-';
    text += i < static_cast<int>(_typed.size()) ? _typed[static_cast<size_t>(i)] : '.';
  }
  return text;
}

void PlayCodePopup::Refresh() {
  if (_codeText != nullptr) _codeText->SetText(Shown());
  if (_messageText != nullptr) _messageText->SetText(_message);
}
