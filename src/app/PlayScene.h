// PlayScene: the scene "Play", what a player meets. It is the classic game scene
// (ClassicGameScreen::Build) with the menu and consent screens beside the game screen, the
// records board, the privacy gate (PrivacyPolicy) and the start-up sequence (InitializeManager)
// as scene singletons. The screen service's first screen follows InitializeManager's rule
// (consent, menu, or none until the sequence opens the tutorial game); Play on the menu enters
// "game" and starts or resumes the stored classic game. Main thread; scene construction only.
#pragma once

class Node;

class PlayScene {
 public:
  static constexpr const char* SceneName = "Play";

  // Builds the scene under `root` (content loaded, the game's persistent services in place).
  static void Build(Node& root);
  // Registers the builder under SceneName.
  static void Register();
};
