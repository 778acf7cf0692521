/*
 * Holds the table of puzzle kinds; lookup, level count and loading all loop over it and leave the
 * counting and reading to each kind's own functions.
 */
#include "kinds/kinds.h"

#include <algorithm>

#include "game1/game1_kind.h"
#include "game2/game2_kind.h"
#include "game3/game3_kind.h"

namespace kinds {

std::span<const kit::PuzzleKind* const> All() {
    // Static because the returned span only points at this array.
    static const kit::PuzzleKind* const table[] = {&game1::Kind(), &game2::Kind(), &game3::Kind()};
    return table;
}

const kit::PuzzleKind* ByNumber(int number) {
    for (const kit::PuzzleKind* kind : All())
        if (kind->number == number) return kind;
    return nullptr;
}

int GeneralLevels(const content::GameContent& content) {
    std::size_t rounds = 0;
    // The kind with most levels sets the rounds: counts of 10, 4 and 7 give 10 rounds of 3 kinds,
    // 30 levels.
    for (const kit::PuzzleKind* kind : All()) rounds = std::max(rounds, kind->levelCount(content));
    return static_cast<int>(All().size() * rounds);
}

std::vector<content::Problem> LoadLevels(const std::filesystem::path& dir,
                                         const content::WordList* words,
                                         content::GameContent& into) {
    std::vector<content::Problem> problems;
    // Problems in one kind's file do not stop the loop, so one call reports on every file.
    for (const kit::PuzzleKind* kind : All()) {
        auto found = kind->loadContent(dir / kind->contentFile,
                                       kind->checkedAgainstWords ? words : nullptr, into);
        problems.insert(problems.end(), std::make_move_iterator(found.begin()),
                        std::make_move_iterator(found.end()));
    }
    return problems;
}

}  // namespace kinds
