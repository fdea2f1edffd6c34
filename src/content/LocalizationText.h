// LocalizationText: localises a static label. When its object starts it looks for a Text on its
// own node or below; if the text reads "{Table.ENTRY}" the braces' content becomes the key and the
// text shows GetLocaleStringWithKey(key). It listens for locale changes until it is destroyed and
// then writes the key's text again; a label without braces keeps its text (and still listens).
// No Text found: a warning, and nothing else happens. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "runtime/EventBus.h"
#include "runtime/Node.h"

#include <string>

class Text;

class LocalizationText : public Component {
 public:
  LocalizationText() = default;
  // A copy keeps the key and finds its own text when it starts.
  LocalizationText(const LocalizationText& other);

  void Start() override;
  void OnDestroy() override;

  // The key found in the label ("" until one was found).
  const std::string& Key() const { return _key; }
  // Writes the key's text in the selected locale (when a key and the text are there).
  void Refresh();

 private:
  Text* FoundText() const;

  std::string _key;
  NodeRef _textNode;
  Subscription _localeChanged;
};
