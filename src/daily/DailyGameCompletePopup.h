// DailyGameCompletePopup (popup DAILY_GAME_COMPLETE): celebrates a completed day. In-data: [0]
// the game record (GameInstanceData), [1] the day key. The background fades to 0.8 over 1 s; at
// 1 s the light halo plays and the targets appear — the target score grows in (0.75 s) and counts
// up (0.958 s), or one collected block per target in a centred row, 32 apart; at 2.46 s the title
// reveals, at 2.542 s fireworks go off on both sides, at 2.625 s the date and completion texts fade in, at 6 s the continue button pops in
// (an interstitial is requested as it starts). With reduced motion the finished page comes in with
// the popup's fade (no count-up, growth or fireworks; the halo's quiet form) and the button fades
// in after QuietMotion::CelebrationSeconds. Continue leads back to the calendar. Tweens run on
// real time, as popups do. Main thread.
#pragma once

#include "engine/GameInstanceData.h"
#include "runtime/Sequence.h"
#include "ui/popups/Popup.h"

#include <string>
#include <vector>

class Image;
class Node;
class Text;
class UIButton;

class DailyGameCompletePopup : public Popup {
 public:
  static constexpr float FireworksAt = 2.542f;
  static constexpr float ContinueButtonAt = 6.0f;
  // Shells each firework fires, and the time between them.
  static constexpr int FireworkShells = 3;
  static constexpr float FireworkShellGap = 0.4f;
  static constexpr float BlockSpacing = 32.0f;
  static constexpr float BlockWidth = 110.0f;

  static DailyGameCompletePopup* Create(Node* layer);
  // The x of the i-th of n widgets w wide, 32 apart, centred.
  static float RowX(int i, int n, float w);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnHiding() override;

  const std::string& Day() const { return _day; }

 private:
  void OnContinue();
  void PlayFirework(Node* firework, float delay);
  // One block per reached target in a centred row: growing in from the middle, or at once.
  void ShowCollectedBlocks(bool atOnce);
  void PlayQuiet(bool scoreLevel);
  void ClearFireworks();

  Text* _titleText = nullptr;
  Node* _titleMask = nullptr;
  Text* _dateText = nullptr;
  Text* _completionText = nullptr;
  Text* _scoreNumber = nullptr;
  Node* _scoreContainer = nullptr;
  Node* _collectContainer = nullptr;
  UIButton* _continueButton = nullptr;
  Node* _fireworkLeft = nullptr;
  Node* _fireworkRight = nullptr;
  std::vector<Node*> _blocks;
  GameInstanceData _record;
  std::string _day;
  Sequence _sequence;
};
