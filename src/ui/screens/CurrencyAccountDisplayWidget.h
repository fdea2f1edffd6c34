// CurrencyAccountDisplayWidget: shows one currency's balance from CurrencyManager next to its
// icon. Enabled, it shows the balance at once; on a CurrencyAccountDisplayUpdateEvent of its
// currency it counts the shown number to the new balance (rounded down at every step) and pulses
// the icon (to 1.5 with an in-bounce ease, then back linearly), both after the event's wait. The
// icon node is where flying coins land. Needs a CurrencyManager in the scene (it waits for the
// account at its first start); without one it shows nothing and logs nothing. Main thread only.
#pragma once

#include "runtime/Component.h"
#include "services/CurrencyTypes.h"

class Image;
class Node;
class Text;
struct CurrencyAccountDisplayUpdateEvent;

class CurrencyAccountDisplayWidget : public Component {
 public:
  static constexpr float PulseScale = 1.5f;
  // Delay before the animations start, so they follow the change that raised the event.
  static constexpr float StartDelay = 0.01f;

  // `icon` and `balanceText` are components of this widget's own subtree (either may be null).
  CurrencyAccountDisplayWidget(CurrencyType currency, Image* icon, Text* balanceText)
      : _currency(currency), _icon(icon), _balanceText(balanceText) {}
  // Copies would point at the original's children; Instantiate leaves the widget out instead.
  CurrencyAccountDisplayWidget(const CurrencyAccountDisplayWidget&) = delete;

  void Start() override;
  void OnEnable() override;

  CurrencyType Currency() const { return _currency; }
  int DisplayedBalance() const { return _displayedBalance; }
  // The landing point of flying coins (the icon's node), or nullptr.
  Node* IconNode() const;

 private:
  Routine ShowWhenAccountExists();
  void ShowBalance();
  void OnDisplayUpdate(const CurrencyAccountDisplayUpdateEvent& event);
  void Animate(float wait, float update);
  void SetShownNumber(int value);

  CurrencyType _currency;
  Image* _icon = nullptr;
  Text* _balanceText = nullptr;
  int _displayedBalance = 0;
};
