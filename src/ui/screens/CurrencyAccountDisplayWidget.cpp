/*
 * Shows one currency's balance as text and counts it to the wallet's new value when an update
 * event arrives. Start and OnEnable write the balance directly, and a routine writes it once more
 * if the account turns up later. An event for this currency leads through a short delayed call to
 * Animate, which reads the account afresh and runs the number and icon tweens side by side.
 * _displayedBalance carries the end value of one count over as the start of the next.
 */
#include "ui/screens/CurrencyAccountDisplayWidget.h"

#include "runtime/Image.h"
#include "runtime/Node.h"
#include "runtime/Sequence.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "services/CurrencyManager.h"
#include "ui/animations/QuietMotion.h"
#include "ui/screens/CurrencyAccountDisplayUpdateEvent.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
const CurrencyAccount* AccountOf(CurrencyType type) {
  CurrencyManager* manager = CurrencyManager::Instance();
  return manager ? manager->GetCurrencyAccount(type) : nullptr;
}
}  // namespace

Node* CurrencyAccountDisplayWidget::IconNode() const { return _icon ? &_icon->GetNode() : nullptr; }

void CurrencyAccountDisplayWidget::Start() {
  if (CurrencyManager* manager = CurrencyManager::Instance()) {
    if (const CurrencySO* definition = manager->GetCurrencySO(_currency); definition && _icon) {
      _icon->SetPicture(definition->Icon);
    }
  }
  ShowBalance();
  StartRoutine(ShowWhenAccountExists());
}

Routine CurrencyAccountDisplayWidget::ShowWhenAccountExists() {
  // Only when the wallet is not there yet: a late refresh would cut short a count already running.
  if (AccountOf(_currency) != nullptr) co_return;
  co_await WaitUntil([this] { return AccountOf(_currency) != nullptr; });
  ShowBalance();
}

void CurrencyAccountDisplayWidget::OnEnable() {
  ShowBalance();
  SubscribeWhileEnabled<CurrencyAccountDisplayUpdateEvent>(
      [this](const CurrencyAccountDisplayUpdateEvent& event) { OnDisplayUpdate(event); });
}

void CurrencyAccountDisplayWidget::ShowBalance() {
  const CurrencyAccount* account = AccountOf(_currency);
  if (account == nullptr) return;
  _displayedBalance = account->Balance;
  SetShownNumber(account->Balance);
}

void CurrencyAccountDisplayWidget::SetShownNumber(int value) {
  if (_balanceText) _balanceText->SetText(std::to_string(value));
}

void CurrencyAccountDisplayWidget::OnDisplayUpdate(const CurrencyAccountDisplayUpdateEvent& event) {
  if (event.Currency != _currency) return;
  const float wait = std::max(event.WaitDuration, 0.0f);
  const float update = std::max(event.UpdateAnimationDuration, 0.0f);
  // The new balance is read in Animate, after this delay, so a wallet change made right after the
  // event is still counted.
  Tween::DelayedCall(StartDelay, [this, wait, update] { Animate(wait, update); }).SetLink(&GetNode());
}

void CurrencyAccountDisplayWidget::Animate(float wait, float update) {
  const CurrencyAccount* account = AccountOf(_currency);
  if (account == nullptr) return;
  const int from = _displayedBalance;
  const int to = account->Balance;
  // Holds the target as soon as the count is set up, so DisplayedBalance() runs ahead of the
  // digits on screen until the count ends.
  _displayedBalance = to;
  // Rounding down shows 14.7 as 14 on the way from 10 to 20. The completion step writes the
  // integer itself, because a float cannot hold every int above 16,777,216.
  Tween::Number(static_cast<float>(from), static_cast<float>(to), update,
                [this](float value) { SetShownNumber(static_cast<int>(std::floor(value))); })
      .SetEase(Ease::Linear)
      .SetDelay(wait)
      .OnComplete([this, to] { SetShownNumber(to); })
      .SetLink(&GetNode());
  // The icon's bouncing pulse is left out with reduced motion; the number still counts up.
  Node* icon = QuietMotion::IsOn() ? nullptr : IconNode();
  if (icon != nullptr) {
    // With an update of 0.6 the icon grows for 0.3 and shrinks for 0.3, so it ends together with
    // the count.
    Sequence::Create()
        .AppendInterval(wait)
        .Append(Tween::Scale(icon, PulseScale, update / 2).SetEase(Ease::InBounce))
        .Append(Tween::Scale(icon, 1.0f, update / 2).SetEase(Ease::Linear))
        .SetLink(icon);
  }
}
