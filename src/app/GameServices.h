// GameServices: the objects that live through every scene, made once at start on the persistent
// root: pictures, the definition registry with the built-in content, localisation, the outside
// services (started by the play scene's InitializeManager once the privacy policy is accepted),
// the sound service, the gold wallet and the classic data (its save file made and older records
// imported before anything reads it).
#pragma once

#include <string>

class Node;

class GameServices {
 public:
  // Builds them under the persistent root and answers their node, or nullptr (logged) when the
  // built-in definitions or the string tables cannot be loaded. `forcedLocale` is --locale
  // ("" picks the system language).
  static Node* Create(const std::string& contentFolder, const std::string& forcedLocale);
};
