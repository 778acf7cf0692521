#pragma once
// The one table of the puzzle kinds, in schedule order.
#include <filesystem>
#include <span>
#include <vector>

#include "content/game_content.h"
#include "kit/puzzle_kind.h"

namespace kinds {

std::span<const kit::PuzzleKind* const> All();

// The kind with schedule number `number`, or nullptr.
const kit::PuzzleKind* ByNumber(int number);

// Number of general levels in the schedule: enough rounds of the kinds, in table order, for every
// authored level of `content` to be reached. Play goes on past it with generated levels.
int GeneralLevels(const content::GameContent& content);

// Loads every kind's file from the content folder `dir` into `into`, in table order, and returns
// every problem found (none: all loaded). The kinds checked against the word list get `words`
// (nullptr: checked without it).
std::vector<content::Problem> LoadLevels(const std::filesystem::path& dir,
                                         const content::WordList* words,
                                         content::GameContent& into);

}  // namespace kinds
