#pragma once
// What the rest of the game needs to know about one puzzle kind. Each kind's folder describes
// itself with one of these; the kinds table (src/kinds) lists the three, and the scene builders
// and the built-in player go through it instead of naming the kinds one by one.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Object;
class World;
}  // namespace engine
namespace content {
struct GameContent;
class LevelGenerator;
class LevelSupply;
struct Problem;
struct WordList;
}  // namespace content

namespace kit {

struct PuzzleKind {
    // Its number in the level schedule (1, 2 or 3) and the name of its panel object.
    int number = 0;
    std::string panelName;
    // Fills `panel` (full canvas, in the caller's build scope); the panel builds each level when it
    // is set up, from `levels`: the authored levels first, then the generator's. `levels` must
    // outlive the panel.
    void (*buildPanel)(engine::World& world, engine::Object& panel,
                       const content::LevelSupply& levels) = nullptr;
    // The built-in player: the strokes that solve the shown level, in order, as canvas points;
    // empty while the level cannot be played (dealing in, something moving, done).
    std::vector<std::vector<engine::Vec2>> (*plan)(engine::World& world) = nullptr;
    // True when every planned stroke can be played in one go; otherwise one stroke is played and
    // the plan is asked again, since each found word must settle before the next counts.
    bool playsWholePlan = false;
    // The settings and how-to-play buttons sit in the panel's top corners at this height; a kind
    // without them (its panel has its own) leaves `cornerButtons` false.
    bool cornerButtons = false;
    float cornerButtonsY = 0;
    // Without corner buttons: where on the panel its how-to-play button goes.
    engine::Vec2 helpButton{0, 0};

    // The hint: the strip on `panel` that holds its controls and the card (holding a label) that
    // shows the word, nullptr when the panel has none.
    engine::Object* (*hintStrip)(engine::Object& panel) = nullptr;
    engine::Object* (*hintCard)(engine::Object& panel) = nullptr;
    // The word a hint shows on the panel's current level, ready to write; nullopt, after a log
    // line saying why, when there is none.
    std::optional<std::u16string> (*hintWord)(engine::Object& panel, bool tashkeel,
                                              bool hinduNumbers) = nullptr;
    // True when a hint shows the strip too, not only the card.
    bool hintShowsStrip = false;
    // True when a found word's score point gives a point while this kind is shown; a kind that
    // pays its own way (per letter) leaves it false so a word is not paid twice.
    bool paysPerWord = false;

    // Its how-to-play card: the kind's name under the title, and how it is played (logical
    // order, paragraphs split by '\n'; the card adds the hint's paragraph).
    std::u16string_view title;
    std::u16string_view howToPlay;

    // --- Its progress, for the controller and the success panel ---
    // What the shared "active game" holds while its panel is shown (not always `number`).
    int activeGame = 0;
    // The shared index of its next level and the store key that index is kept under; each level
    // done moves it on by `levelStep` (a kind that uses every other entry of its level arrays
    // steps by 2).
    int& (*levelIndex)() = nullptr;
    const std::string* levelIndexKey = nullptr;
    int levelStep = 1;
    // True when closing the settings panel over one of its levels asks for a banner again.
    bool bannerAfterSettings = false;

    // --- The hint and the coin offer ---
    // When more than one kind's panel shows (never in play), the hint goes to the lowest rank.
    int hintRank = 0;
    // True when the coin offer's store links (its packs panel) hide while this kind shows.
    bool hidesCoinPacks = false;
    // A kind without corner buttons opens the settings panel from a button of its own: it is
    // handed that panel here once both are built. nullptr for the others.
    void (*useSettingsPanel)(engine::Object& panel, engine::Object& settings) = nullptr;

    // --- Its content, for the game's loading and content_check ---
    // `contentFile` is its file in a content folder; the checker applies its rules to any .json
    // file whose name starts with that file's stem ("game1" for "game1.json").
    std::string_view contentFile;
    // What the checker calls it ("word swipe").
    std::string_view contentName;
    // True when its levels are checked against the word list, so the loader wants one.
    bool checkedAgainstWords = false;
    // Reads `file` and, when it is clean, puts its levels in this kind's part of `into`. Returns
    // every problem found: none means loaded. `words`: the word list to check the levels against,
    // nullptr to check without it.
    std::vector<content::Problem> (*loadContent)(const std::filesystem::path& file,
                                                 const content::WordList* words,
                                                 content::GameContent& into) = nullptr;
    // The number of its levels in `content`.
    std::size_t (*levelCount)(const content::GameContent& content) = nullptr;
    // Makes its generated level `index` and checks it by the authored levels' rules and by what
    // binds generated levels to the authored ones in `authored` (its problems name `file`); adds
    // them to `problems` and the level's words to `words`. False when the generator made none.
    bool (*checkGenerated)(const content::LevelGenerator& generator,
                           const content::GameContent& authored, int index, const std::string& file,
                           std::vector<content::Problem>& problems,
                           std::vector<std::u16string>& words) = nullptr;
    // More the checker says of its generated levels after their distinct word sets (leading
    // space included); may be null.
    std::string (*generatedNote)(const content::LevelGenerator& generator) = nullptr;

    // --- Its levels on its panel ---
    // The panel's level manager sets up the current level (the success panel's continue does
    // this after showing the panel) and hides finished level `index` and what goes with it; the
    // objects built for that level are handed to `leftovers` for the caller to destroy when a
    // frame has time for it. A panel without a level manager is left as it is.
    void (*setUpLevel)(engine::Object& panel) = nullptr;
    // Makes the panel's current level ahead of its set-up, a step a call, so that the set-up
    // only shows it: its content first (a generated level off the frame), then its objects.
    // True once it is ready, or when there is nothing to make.
    bool (*prepareLevel)(engine::Object& panel) = nullptr;
    void (*retireLevel)(engine::Object& panel, int index,
                        std::vector<engine::ObjectRef>& leftovers) = nullptr;
};

// The first word still to find. Unused answer slots hold "": a hint on one of those would show
// nothing and still cost its coins.
inline const std::u16string* FirstWordLeft(const std::vector<std::u16string>& left) {
    for (const auto& word : left)
        if (!word.empty()) return &word;
    return nullptr;
}

}  // namespace kit
