// PieceParamEnum: what one generated piece should be, relative to the current board.
#pragma once

enum class PieceParamEnum : int {
  CanNotPlace = 0,               // fits nowhere
  CanPlaceAndRandomDestroy = 1,  // fits
  CanPlaceAndNoDestroy = 2,      // fits, and no placement completes a line
  DestroyOneAtLeast = 3,         // some placement completes a line
  Random = 4,                    // any shape
};
