#pragma once
#include "kit/puzzle_kind.h"

namespace game1 {

// This kind as the kinds table lists it.
const kit::PuzzleKind& Kind();

}  // namespace game1
