// PopupInfo: one entry of the popup service's configuration — which popup object answers an id.
#pragma once

#include "ui/popups/PopupName.h"

class Popup;

struct PopupInfo {
  PopupName popupId = PopupName::GAME_OVER;
  Popup* popup = nullptr;
};
