#pragma once
// The one table of the puzzle kinds, in schedule order.
#include <span>

#include "kit/puzzle_kind.h"

namespace kinds {

std::span<const kit::PuzzleKind* const> All();

// The kind with schedule number `number`, or nullptr.
const kit::PuzzleKind* ByNumber(int number);

}  // namespace kinds
