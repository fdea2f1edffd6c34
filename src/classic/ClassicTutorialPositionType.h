// ClassicTutorialPositionType: where a tutorial step's pointing hand starts or ends — one of the
// three panel slots, the stack slot, or a board tile.
#pragma once

#include <cstdint>

enum class ClassicTutorialPositionType : int32_t { PiecePanel0 = 0, PiecePanel1 = 1, PiecePanel2 = 2, Stack = 3, Board = 4 };
