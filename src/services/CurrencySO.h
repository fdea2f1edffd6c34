// CurrencySO: the configured definition of one currency (scene data): its type, the picture of its
// icon, the coin object the flying-coin animation copies, and the amounts a new account starts
// with and an increase may reach. Plain data, shared by pointer.
#pragma once

#include "services/CurrencyTypes.h"

#include <string>

class Node;

struct CurrencySO {
  CurrencyType Type = CurrencyType::GoldCoin;
  // Picture name of the icon (PictureLibrary).
  std::string Icon;
  // Template node of one flying coin; not owned, may be null.
  const Node* Model = nullptr;
  int Value = 1;
  int AccountInitialAmount = 0;
  int AccountUpperLimitAmount = 0;
  std::string description;
};
