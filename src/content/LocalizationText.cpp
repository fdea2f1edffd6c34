/*
 * Turns a "{Table.ENTRY}" label into localised text at start and rewrites it on each locale
 * change. Start stores the key and a reference to the text's node, which Refresh resolves anew
 * each time, so a node that is gone is skipped.
 */
#include "content/LocalizationText.h"

#include "content/LocaleChangedEvent.h"
#include "content/LocalizationManager.h"
#include "runtime/Check.h"
#include "runtime/Log.h"
#include "runtime/Text.h"

// Only the key is taken over; the node reference and the subscription belong to the original and
// start empty here.
LocalizationText::LocalizationText(const LocalizationText& other) : Component(other), _key(other._key) {}

void LocalizationText::Start() {
  Text* text = GetComponent<Text>();
  if (!text) text = GetComponentInChildren<Text>(true);
  CHECK_WARN_OR_RETURN_VOID(text, "LocalizationText: no text component found on {}", GetNode().Path());
  _textNode = NodeRef(&text->GetNode());
  const std::string& content = text->String();
  // The length test keeps a lone "{" or "}" from being cut as if it had two braces.
  if (content.size() >= 2 && content.front() == '{' && content.back() == '}') {
    _key = content.substr(1, content.size() - 2);
    text->SetText(LocalizationManager::GetLocaleStringWithKey(_key));
  }
  _localeChanged = EventBus::Subscribe<LocaleChangedEvent>([this](const LocaleChangedEvent&) { Refresh(); });
}

// The handler captures `this`, so it must not outlive the component.
void LocalizationText::OnDestroy() { _localeChanged.Unsubscribe(); }

Text* LocalizationText::FoundText() const {
  Node* node = _textNode.Get();
  return node ? node->GetComponent<Text>() : nullptr;
}

void LocalizationText::Refresh() {
  if (_key.empty()) return;
  if (Text* text = FoundText()) text->SetText(LocalizationManager::GetLocaleStringWithKey(_key));
}
