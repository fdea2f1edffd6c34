// GameServices: the objects that live through every scene, made once at start on the persistent
// root: pictures, the definition registry with the built-in content, localisation, the outside
// services, the sound service, the gold wallet, the classic data (its save file made and older
// records imported before anything reads it) and the start-up sequence (InitializeManager, which
// starts the outside services in order once the privacy policy is accepted).
#pragma once

#include <string>

class Node;

class GameServices {
 public:
  // Builds them under the persistent root and answers their node. `forcedLocale` is --locale
  // ("" picks the system language).
  static Node* Create(const std::string& contentFolder, const std::string& forcedLocale);
};
