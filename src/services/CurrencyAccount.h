// CurrencyAccount: one currency's balance and the sums of the accepted increases and decreases.
// Stored inside the wallet field by field (JsonRecord).
#pragma once

#include "runtime/JsonRecord.h"

struct CurrencyAccount {
  int Balance = 0;
  int TotalIncrease = 0;
  int TotalDecrease = 0;

  bool operator==(const CurrencyAccount&) const = default;
};
JSON_RECORD(CurrencyAccount, Balance, TotalIncrease, TotalDecrease)
