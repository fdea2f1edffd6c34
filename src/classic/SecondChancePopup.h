// SecondChancePopup (popup SECOND_CHANCE_CONTINUE): the classic revive offer. In-data: [0] a
// SecondChancePopupInData. It asks "Continue?", names the next record to chase (by the longest
// period beaten in this game, read from the stored statistics), offers gold (price on the button)
// and a rewarded video, and runs a CountDownTimer whose end declines the offer (unless the in-data
// turns the countdown off). An unusable option is hidden or shown disabled with its hint, as the
// in-data says. Out-data, always [GameContinueSelection, the remembered gold cost (int32)]: video
// → not cancelled, Advertisement; gold → not cancelled, Gold; no thanks or the countdown running
// out → cancelled, Cancel. The cost keeps its last value when gold is not usable. A press on an
// option that is not usable answers nothing. Create() builds it in the game's look on a popup
// layer. Main thread only.
#pragma once

#include "classic/ScoreRecordType.h"
#include "classic/SecondChancePopupInData.h"
#include "runtime/Tween.h"
#include "services/FirebaseCustomParam.h"
#include "ui/popups/Popup.h"

#include <cstdint>
#include <string>

class CountDownTimer;
class Node;
class Text;
class UIButton;

class SecondChancePopup : public Popup {
 public:
  using GameContinueSelection = FirebaseCustomParam::GameContinueSelection;

  Text* _tipText = nullptr;
  Text* _questionText = nullptr;
  UIButton* _goldButton = nullptr;
  Text* _goldPriceText = nullptr;
  Node* _goldInvalidHint = nullptr;
  UIButton* _adsButton = nullptr;
  Node* _adsInvalidHint = nullptr;
  UIButton* _noThanksButton = nullptr;
  CountDownTimer* _countDownTimer = nullptr;
  // Parts of the offer's look that this game keeps hidden.
  Node* _progressBar = nullptr;
  Node* _arrowTarget = nullptr;

  static SecondChancePopup* Create(Node* layer);
  // The tip key for the longest period beaten so far (the tip names the next goal).
  static std::string ReviveTipKey(ScoreRecordType highestBeaten);

  void Initialize() override;
  void OnShowing(const PopupData* inData) override;
  using Popup::OnShowing;
  void OnHiding() override;

  void OnEventWatchRewardAds();
  void OnEventUseGoldCoin();
  void OnEventNoTks();

  int32_t GoldCost() const { return _goldCost; }

 private:
  void Answer(bool cancelled, GameContinueSelection selection);
  static void ShowOption(UIButton* button, Node* hint, bool usable, bool hideInvalid);

  int32_t _goldCost = 0;
  bool _goldUsable = false;
  bool _adsUsable = false;
  Tween _arrowGlow;
};
