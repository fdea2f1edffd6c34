// BlockAnimationType: what a cleared-block record is animated for — flown to the target display
// (Collect) or swept away on the board (Destroy).
#pragma once

enum class BlockAnimationType { Collect = 0, Destroy = 1 };
