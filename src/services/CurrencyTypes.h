// The wallet's enumerations: the currencies (only gold coins today), where a change comes from
// (accepted and not used further) and the declared change kinds. Stored as their integers.
// Header only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class CurrencyType : int32_t { GoldCoin = 0 };

// Every value of CurrencyType, for checks that must cover them all.
inline constexpr std::array<CurrencyType, 1> AllCurrencyTypes = {CurrencyType::GoldCoin};

enum class CurrencyChangeSource : int32_t { GamePlayCombo = 0, IAPSystem = 1, GameContinue = 2, TreasureBox = 3 };

enum class CurrencyChangeType : int32_t { Increase = 0, Decrease = 1 };

// "GoldCoin"; "" for a value outside the enumeration.
inline std::string_view CurrencyTypeName(CurrencyType type) {
  switch (type) {
    case CurrencyType::GoldCoin: return "GoldCoin";
  }
  return "";
}
