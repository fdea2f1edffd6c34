/*
 * Turns a button name or path into a press, and reports the UI's state as JSON. Press resolves the
 * text through FindButton, which searches the active scene root and then the persistent root, and
 * checks with a raycast whether a pointer would reach the button before it picks the kind of
 * press. The Describe functions read the screen and popup managers on each call and keep nothing
 * themselves.
 */
#include "ui/UiScriptCommands.h"

#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/Graphic.h"
#include "runtime/Input.h"
#include "runtime/Node.h"
#include "runtime/SceneManager.h"
#include "runtime/StateDump.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupManager.h"
#include "ui/screens/ScreenManager.h"

namespace {
// Accepts null so that a failed FindIn can be passed straight in. A button on the node itself wins
// over one further down.
Button* ButtonAt(Node* node) {
  if (node == nullptr) return nullptr;
  if (Button* own = node->GetComponent<Button>()) return own;
  return node->GetComponentInChildren<Button>(true);
}

Node* FindIn(Node& root, const std::string& nameOrPath) {
  if (Node* found = root.Find(nameOrPath)) return found;
  // A full path as the state dump prints it starts with the root's own name.
  const std::string prefix = root.Name() + "/";
  // With a root named Main, "Main/Canvas/Play" is looked up as "Canvas/Play". The slash in the
  // prefix keeps "MainMenu/Play" from matching.
  if (nameOrPath.rfind(prefix, 0) == 0) return root.Find(nameOrPath.substr(prefix.size()));
  return nullptr;
}

// Of the buttons on nodes called `name` under `root`, the first that takes a press now, else the
// first at all. Screens share button names ("SettingButton" on the menu and on the game), and only
// the one on screen can be pressed.
Button* PressableNamed(Node& root, const std::string& name) {
  Button* first = nullptr;
  Button* pressable = nullptr;
  root.VisitDepthFirst([&](Node& node) {
    // The callback cannot stop the walk, so once a pressable button is found the remaining nodes
    // are skipped here.
    if (pressable != nullptr || node.Name() != name) return;
    Button* button = ButtonAt(&node);
    if (button == nullptr) return;
    if (first == nullptr) first = button;
    if (button->IsInteractableNow()) pressable = button;
  });
  return pressable != nullptr ? pressable : first;
}
}  // namespace

Button* UiScriptCommands::FindButton(const std::string& nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.find('/') == std::string::npos) {
    Button* button = PressableNamed(SceneManager::ActiveRoot(), nameOrPath);
    // A persistent button replaces the scene's only if the scene has none or if the persistent one
    // can be pressed now. Otherwise the scene's unpressable button is returned, and Press can say
    // that it is inactive rather than missing.
    if (button == nullptr || !button->IsInteractableNow()) {
      if (Button* persistent = PressableNamed(SceneManager::PersistentRoot(), nameOrPath)) {
        if (button == nullptr || persistent->IsInteractableNow()) button = persistent;
      }
    }
    return button;
  }
  // A path gets no preference for pressable buttons: the persistent root is tried only when the
  // active scene yields no button.
  Button* button = ButtonAt(FindIn(SceneManager::ActiveRoot(), nameOrPath));
  if (button == nullptr) button = ButtonAt(FindIn(SceneManager::PersistentRoot(), nameOrPath));
  return button;
}

std::string UiScriptCommands::Press(const std::string& nameOrPath, PressKind* kind) {
  // Reset first, so that each failure return below leaves None.
  if (kind != nullptr) *kind = PressKind::None;
  Button* button = FindButton(nameOrPath);
  if (button == nullptr) return "no UI button named '" + nameOrPath + "'";
  if (!button->IsInteractableNow()) return "the button '" + nameOrPath + "' is not active or not interactable";
  const Vector2 centre = button->ScreenCenter();
  Graphic* top = Canvas::Raycast(centre);
  // The topmost graphic may be a label or icon inside the button, so its nearest Button ancestor
  // is compared, not the graphic itself.
  if (top != nullptr && top->GetNode().GetComponentInParent<Button>() == button) {
    Input::InjectPointer(PointerPhase::Down, centre);
    Input::InjectPointer(PointerPhase::Up, centre);
    if (kind != nullptr) *kind = PressKind::Pointer;
    return "";
  }
  // Reached when another element covers the centre or the raycast hits nothing; Click can still
  // refuse, and that is reported as a failure.
  if (!button->Click()) return "the button '" + nameOrPath + "' did not take the press";
  if (kind != nullptr) *kind = PressKind::Direct;
  return "";
}

nlohmann::json UiScriptCommands::DescribeScreens() {
  ScreenManager* screens = ScreenManager::Instance();
  if (screens == nullptr) return nlohmann::json::object();
  return {{"current", screens->CurrentScreenId()}, {"backStack", screens->backStack}};
}

nlohmann::json UiScriptCommands::DescribePopups() {
  nlohmann::json list = nlohmann::json::array();
  PopupManager* popups = PopupManager::Instance();
  if (popups == nullptr) return list;
  for (Popup* popup : popups->activePopups) {
    PopupName name{};
    // An open popup that the manager has no name for is left out of the list.
    if (popups->FindPopupName(popup, name)) {
      list.push_back({{"id", static_cast<int>(name)}, {"name", PopupNameToString(name)}});
    }
  }
  return list;
}

void UiScriptCommands::RegisterStateSections() {
  StateDump::AddSection("screen", [] { return DescribeScreens(); });
  StateDump::AddSection("popups", [] { return DescribePopups(); });
}
