#pragma once
#include "kit/puzzle_kind.h"

namespace game3 {

// This kind as the kinds table lists it.
const kit::PuzzleKind& Kind();

}  // namespace game3
