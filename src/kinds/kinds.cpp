#include "kinds/kinds.h"

#include "game1/game1_kind.h"
#include "game2/game2_kind.h"
#include "game3/game3_kind.h"

namespace kinds {

std::span<const kit::PuzzleKind* const> All() {
    static const kit::PuzzleKind* const table[] = {&game1::Kind(), &game2::Kind(), &game3::Kind()};
    return table;
}

const kit::PuzzleKind* ByNumber(int number) {
    for (const kit::PuzzleKind* kind : All())
        if (kind->number == number) return kind;
    return nullptr;
}

}  // namespace kinds
