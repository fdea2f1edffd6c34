// LeaderboardPopup: the local games service's leaderboard — the player's best classic scores,
// best first, with their dates, or a line saying there is no record yet. In-data: [0] the player's
// name, then one LeaderboardEntry per row. The close button closes it, not cancelled.
#pragma once

#include "ui/popups/Popup.h"

#include <vector>

class Node;
class UIButton;

class LeaderboardPopup : public Popup {
 public:
  static constexpr int RowCount = 10;

  Node* _rows = nullptr;
  UIButton* _closeButton = nullptr;

  static LeaderboardPopup* Create(Node* layer);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
};
