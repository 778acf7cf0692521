/*
 * Builds the game 2 panel: the pictures, the grid of letter cells, the lines between cells, the
 * flying characters and the bars around them. Both public overloads work out a grid frame and a
 * map from cell number to place, then call BuildPanel, which makes the shared parts and calls back
 * for the levels at the right moment. One overload builds its levels at once; the other leaves
 * callbacks on LevelManager2 that build a level when asked. Either way BuildLevelObjects puts
 * level k at position 2k of the manager's arrays, and a cell number must mean the same place in
 * every level.
 */
#include "game2/game2_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/log.h"
#include "engine/ui.h"
#include "game2/game_manager2.h"
#include "game2/level_manager2.h"
#include "game2/onmouve2.h"
#include "game2/picture_values.h"
#include "game2/sound_on_animation.h"
#include "game2/translate_scripte.h"
#include "kit/canvas.h"
#include "kit/made_ahead.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"
#include "shell/menus.h"
#include "shell/sounds.h"
#include "shell/word_shake.h"

namespace game2 {

using engine::Object;
using engine::Vec2;
using engine::World;
namespace pal = kit::palette;

namespace {

constexpr float kTopBarY = -842;  // 48 from the top edge, 140 high
constexpr float kHintY = -680;
constexpr float kPicturePitch = 160;
constexpr float kMinLetterHeight = 72;
constexpr float kLineWidth = 30;
constexpr float kOutlineWidth = 6;
constexpr Vec2 kCharacterSize{110, 110};
constexpr Vec2 kCharacterBox{80, 80};
constexpr float kPi = 3.14159265f;

// Every level shares one frame of grid positions: a cell number keeps its place, so the lines and
// flying characters that serve all levels sit on it whatever the level.
struct Frame {
    int rows = 1, cols = 1;
    float pitch = 160;
    // Column 0 is the rightmost, as the words read.
    Vec2 At(int row, int col) const {
        // Centred on the origin, with y growing downwards. For 5 by 5 at a pitch of 160, column 0
        // is at x 320 and column 4 at -320, while row 0 is at y -320, the top.
        return {((cols - 1) / 2.f - col) * pitch, (row - (rows - 1) / 2.f) * pitch};
    }
};

using Home = content::Game2Grid::Place;

using content::CellCount;

void CheckShape(const content::Game2Level& level, int index) {
    // Negative sides are raised to 0 first, because converting them to an unsigned size would give
    // a huge number. A mismatch is logged and nothing more: the builder goes by CellCount, and
    // words past the slots are left unplayed.
    const std::size_t grid = static_cast<std::size_t>(std::max(0, level.rows)) *
                             static_cast<std::size_t>(std::max(0, level.cols));
    if (level.cells.size() != grid || level.numbers.size() != grid)
        engine::Log("game 2 level " + std::to_string(index) + " (" + level.id + ") is " +
                    std::to_string(level.rows) + " x " + std::to_string(level.cols) + " but has " +
                    std::to_string(level.cells.size()) + " letters and " +
                    std::to_string(level.numbers.size()) + " numbers; building " +
                    std::to_string(CellCount(level)) + " cells");
    if (static_cast<int>(level.answers.size()) > GameManager2::kSlots)
        engine::Log("game 2 level " + std::to_string(index) + " (" + level.id + ") has " +
                    std::to_string(level.answers.size()) + " words; only the first " +
                    std::to_string(GameManager2::kSlots) + " can be played");
}

Frame FrameOf(const content::Game2Grid& grid) { return {grid.rows, grid.cols, grid.pitch}; }

// The found word's picture: a pop, a little bounce, then it shrinks away with its sound.
engine::AnimationClip FoundClip() {
    engine::AnimationClip clip;
    clip.name = "found";
    clip.length = 0.9f;
    clip.keys = {{0, engine::Vec3{1, 1, 1}, {}},
                 {0.15f, engine::Vec3{1.35f, 1.35f, 1}, {}},
                 {0.35f, engine::Vec3{1, 1, 1}, {}},
                 {0.55f, engine::Vec3{1.12f, 1.12f, 1}, {}},
                 {0.9f, engine::Vec3{0, 0, 0}, {}}};
    // The event falls on the last key, when the picture has shrunk to nothing.
    clip.events = {{0.9f, "SoundMchat"}};
    return clip;
}

Object& BuildPictures(World& world, Object& panel, const content::Game2Level& level, int position) {
    Object& row = kit::Node(world, &panel, "ImageToFind" + std::to_string(position),
                            {0, kPictureRowY}, {1000, 200});
    // Slots are made up to kSlots whatever the level holds, so the numbering stays the same across
    // levels; the answers in use decide the centring, and the spare slots are switched off.
    const int shown = std::min(static_cast<int>(level.answers.size()), GameManager2::kSlots);
    for (int i = 0; i < GameManager2::kSlots; ++i) {
        // Answer 0 on the right, as the words read.
        const float x = ((shown - 1) / 2.f - i) * kPicturePitch;
        Object& picture = kit::Node(world, &row, "Picture" + std::to_string(i + 1), {x, 0},
                                    {kPictureSize, kPictureSize});
        picture.SetTag(content::PictureTag(i));
        auto& image = picture.AddComponent<engine::Image>();
        image.raycastTarget = false;
        image.sprite = i < shown ? "emoji:" + level.answers[i].picture : "emoji:";
        picture.AddComponent<engine::TriggerBox>();
        picture.AddComponent<engine::SoundPlayer>();
        auto& reaction = picture.AddComponent<SoundOnAnimation>();
        reaction.Kat3ammar = shell::sounds::kStar;
        reaction.Mchat = shell::sounds::kWordChime;
        auto& animator = picture.AddComponent<engine::Animator>();
        animator.states.push_back({FoundClip(), SoundOnAnimation::kAnimationParameter});
        Object& glow = kit::Panel(world, &picture, "Effect", {0, 0},
                                  {kPictureSize + 30, kPictureSize + 30}, pal::kGold, "ring");
        // The glow is larger than its picture and would otherwise take the pointer in its place.
        glow.GetComponent<engine::Image>()->raycastTarget = false;
        glow.SetActive(false);
        picture.AddComponent<ImagesVManager>().effect = &glow;
        picture.AddComponent<ImageCloned>().Number = i + 1;
        if (i >= shown) picture.SetActive(false);  // a slot the level does not use
    }
    row.SetActive(false);
    return row;
}

// One level: its answer holder, the cells' places and the cells, dealt in from below the screen.
Object& BuildLevel(World& world, Object& panel, const content::Game2Level& level, int position,
                   const Frame& frame) {
    Object& root =
        kit::Node(world, &panel, "Level" + std::to_string(position), kGridCentre, {0, 0});
    root.AddComponent<engine::SoundPlayer>();
    auto& holder = root.AddComponent<GameManager2>();
    holder.InstintiateSound = shell::sounds::kDeal;
    holder.allAnswersNumber = level.allAnswersNumber;
    // Pointers to the holder's separate answer fields let the loop fill them by index. Fields past
    // the level's last word stay as they were, and words past the last field are dropped.
    std::u16string* slots[] = {&holder.ReversedAnswer1, &holder.ReversedAnswer2,
                               &holder.ReversedAnswer3, &holder.ReversedAnswer4,
                               &holder.ReversedAnswer5, &holder.ReversedAnswer6};
    for (std::size_t i = 0; i < level.answers.size() && i < std::size(slots); ++i)
        *slots[i] = level.answers[i].word;

    Object& places = kit::Node(world, &root, "Places", {0, 0}, {0, 0});
    // A level's own cellSize changes how large its tiles are drawn, not where they sit: positions
    // come from the shared frame, so that the lines and flying characters still meet the cells.
    const float pitch = level.cellSize > 0 ? level.cellSize : frame.pitch;
    const float size = pitch * kCellFill;
    // Measured from the grid centre, which is the origin for the cells. Half the canvas height
    // less the centre's y reaches the bottom edge, and one more tile size puts the whole tile
    // beyond it.
    const float below = kit::kCanvasHeight / 2 - kGridCentre.y + size;  // off the bottom edge
    const int count = CellCount(level);
    // The test on cols keeps the division and remainder below from dividing by zero.
    for (int i = 0; i < count && level.cols > 0; ++i) {
        const int number = level.numbers[i];
        const Vec2 at = frame.At(i / level.cols, i % level.cols);
        const bool lettered = !level.cells[i].empty();
        // A lettered cell starts below the screen in its own column, to be dealt in; a blank one
        // starts at its final place, since it gets no entry in the lists that follow.
        Object& cell = kit::Node(world, &root, "Cell" + std::to_string(number),
                                 lettered ? Vec2{at.x, below} : at, {size, size});
        auto& image = cell.AddComponent<engine::Image>();
        image.sprite = "tile";
        image.color = pal::kCard;
        cell.AddComponent<engine::Shadow>().offset = {0, 6};
        auto& outline = cell.AddComponent<engine::Outline>();
        outline.distance = kOutlineWidth;
        outline.SetEnabled(false);
        cell.AddComponent<engine::SoundPlayer>();
        auto& letter =
            kit::Node(world, &cell, "Letter", {0, -4}, {size, size}).AddComponent<engine::Label>();
        letter.text = level.cells[i];  // letters on cells are drawn as authored
        // Letters take 0.6 of the tile but never go under the minimum: a tile of 150 gives 90,
        // while a tile of 100 would give 60 and gets 72.
        letter.style = {std::max(kMinLetterHeight, size * 0.6f), true, false};
        letter.color = pal::kInk;
        auto& behaviour = cell.AddComponent<onmouve2>();
        behaviour.Number = number;
        behaviour.thisCharacter = &letter;
        behaviour.clikk = shell::sounds::kTileClick;
        if (!lettered) continue;
        Object& place =
            kit::Node(world, &places, "Place" + std::to_string(number), at, {size, size});
        // The two lists grow together, so the same index gives a cell and the place it belongs to.
        // Adding to one without the other would send the later cells to the wrong places.
        holder.OgjectTransforms.push_back(&place);
        holder.OgjectToMouve.push_back(&cell);
    }
    root.SetActive(false);
    return root;
}

// A never-shown entry at an odd position of the level arrays.
Object& BuildUnused(World& world, Object& panel, const std::string& name) {
    Object& o = kit::Node(world, &panel, name, {0, 0}, {0, 0});
    o.SetActive(false);
    return o;
}

// The lines the content's levels need: one per pair of touching lettered cells.
std::map<std::string, std::pair<int, int>> ContentPairs(const content::Game2Content& content) {
    // Keyed by line name, so a pair that touches in several levels still gets a single line.
    std::map<std::string, std::pair<int, int>> pairs;
    for (const auto& level : content.levels)
        for (const auto& [a, b] : content::NeighbourPairs(level))
            pairs.emplace(content::LineName(a, b), std::pair{a, b});
    return pairs;
}

// Every pair of touching places, for levels not known when the panel is built.
std::map<std::string, std::pair<int, int>> AllPairs(const std::map<int, Home>& homes) {
    // Asking for a < b takes each pair once and never joins a place to itself. Diagonal neighbours
    // count as touching: a 3 by 3 grid gives 6 pairs across, 6 down and 8 diagonal, 20 in all.
    std::map<std::string, std::pair<int, int>> pairs;
    for (const auto& [a, ha] : homes)
        for (const auto& [b, hb] : homes)
            if (a < b && std::abs(ha.row - hb.row) <= 1 && std::abs(ha.col - hb.col) <= 1)
                pairs.emplace(content::LineName(a, b), std::pair{a, b});
    return pairs;
}

void BuildLines(World& world, Object& panel, LevelManager2& manager,
                const std::map<std::string, std::pair<int, int>>& pairs, const Frame& frame,
                const std::map<int, Home>& homes) {
    Object& lines = kit::Node(world, &panel, "Lines", kGridCentre, {0, 0});
    for (const auto& [name, pair] : pairs) {
        // at() throws for a number with no place, so the pairs must come from numbers that are in
        // homes.
        const Home& ha = homes.at(pair.first);
        const Home& hb = homes.at(pair.second);
        const Vec2 a = frame.At(ha.row, ha.col), b = frame.At(hb.row, hb.col);
        const Vec2 along = b - a;
        // Centred between the two places and as long as the distance between them: at a pitch of
        // 160, a line is 160 long to a side neighbour and about 226 to a diagonal one.
        Object& line = kit::Panel(world, &lines, name, (a + b) * 0.5f, {along.Length(), kLineWidth},
                                  engine::kWhite, "bar");
        line.rotation = std::atan2(along.y, along.x) * 180 / kPi;
        // The lines reach over the cells' area, so they must not take part in pointer hits.
        line.GetComponent<engine::Image>()->raycastTarget = false;
        line.SetActive(false);
        manager.Lines.push_back(&line);
    }
}

void BuildCharacters(World& world, Object& panel, LevelManager2& manager, const Frame& frame,
                     const std::map<int, Home>& homes) {
    Object& characters = kit::Node(world, &panel, "Characters", kGridCentre, {0, 0});
    // One character per place, not per level. Places added for generated levels come with an empty
    // letter, so the label may start blank here.
    for (const auto& [number, home] : homes) {
        Object& character = kit::Node(world, &characters, "Character" + std::to_string(number),
                                      frame.At(home.row, home.col), kCharacterSize);
        character.SetTag(TranslateScripte::kTag);
        auto& disc = character.AddComponent<engine::Image>();
        disc.sprite = "circle";
        disc.color = engine::kWhite;
        disc.raycastTarget = false;
        auto& letter = kit::Node(world, &character, "Letter", {0, -3}, kCharacterSize)
                           .AddComponent<engine::Label>();
        letter.text = home.letter;
        letter.style = {kMinLetterHeight, true, false};
        letter.color = pal::kInk;
        character.AddComponent<engine::TriggerBox>().size = kCharacterBox;
        character.AddComponent<engine::SoundPlayer>();
        character.AddComponent<TranslateScripte>().Number = number;
        character.SetActive(false);
        manager.CharacterAnimator.push_back(&character);
    }
}

// Level k's pictures and level object, at position 2k of the manager's arrays, under their
// holders.
void BuildLevelObjects(World& world, LevelManager2& manager, const content::Game2Level& level,
                       int k, const Frame& frame, Object& pictures, Object& levels) {
    const int even = content::Game2ArrayPosition(k);
    const auto at = static_cast<std::size_t>(even);
    // Grows the arrays just far enough: level 3 goes to position 6 and needs a size of 7.
    // Positions skipped on the way hold null references, so readers have to test an entry before
    // using it.
    if (manager.ImageToFind.size() <= at) manager.ImageToFind.resize(at + 1);
    if (manager.levels.size() <= at) manager.levels.resize(at + 1);
    manager.ImageToFind[at] = &BuildPictures(world, pictures, level, even);
    manager.levels[at] = &BuildLevel(world, levels, level, even, frame);
}

// The parents under which level objects are made. They are created in their places in the drawing
// order, so a level built later still lands between the right layers.
struct Holders {
    Object* pictures = nullptr;
    Object* levels = nullptr;
};

// Everything but the levels; `addPictures` and `addLevels` put them (or the means to build
// them) under their holders, in drawing order.
void BuildPanel(World& world, Object& panel, const Frame& frame, const std::map<int, Home>& homes,
                const std::map<std::string, std::pair<int, int>>& pairs,
                const std::function<void(LevelManager2&, Holders)>& addLevels) {
    panel.AddComponent<engine::SoundPlayer>();
    auto& manager = panel.AddComponent<LevelManager2>();
    panel.AddComponent<shell::WordShake>();
    manager.InstintiateSound = shell::sounds::kDeal;
    manager.scoreSound = shell::sounds::kScoreTick;
    const float halfW = kit::kCanvasWidth / 2;

    // The white card the pictures sit on.
    Object& bj =
        kit::Panel(world, &panel, "BJPanel", {0, kPictureRowY}, {1000, 200}, engine::kWhite);
    bj.GetComponent<engine::Image>()->raycastTarget = false;
    bj.AddComponent<engine::Shadow>().offset = {0, 8};
    bj.SetActive(false);
    manager.BJPanel = &bj;

    Holders holders;
    holders.pictures = &kit::Node(world, &panel, "ImageToFinds", {0, 0}, {0, 0});

    // The grid's backdrop, then the lines, then the cells over them: a line shows in the gap
    // between its two cells.
    Object& backdrop = kit::Panel(world, &panel, "GridBackdrop", kGridCentre,
                                  {frame.cols * frame.pitch + 24, frame.rows * frame.pitch + 24},
                                  {1, 1, 1, 0.08f});
    backdrop.GetComponent<engine::Image>()->raycastTarget = false;
    BuildLines(world, panel, manager, pairs, frame, homes);

    holders.levels = &kit::Node(world, &panel, "Levels", {0, 0}, {0, 0});
    // This call has to stay after the lines and before the flying characters, as children made
    // later are drawn on top. The manager's sounds and line list are already filled in by now, but
    // its labels and hint panels are not.
    addLevels(manager, holders);

    // Flying characters above the grid and the pictures.
    BuildCharacters(world, panel, manager, frame, homes);

    // Top bar: score, level number, back to the menu.
    kit::TopBar bar = kit::BuildTopBar(world, panel, kTopBarY);
    manager.ScoreGeneraleInGame = bar.scoreValue;
    manager.LevelNumberInGame = bar.levelValue;

    // Hints: the strip for the hint controls, and the card that shows a hinted word.
    kit::HintStrip hints = kit::BuildHintStrip(world, panel, kHintY, 110);
    manager.AidePanel = hints.strip;
    manager.DisplayerAidePanel = hints.card;

    Object& question = kit::Panel(world, &panel, "Questionanel", {0, 0}, {860, 640}, pal::kCard);
    question.SetActive(false);
    manager.Questionanel = &question;

    // The button's centre lies 118 in from the right edge: a margin of 48 and a further 70.
    shell::BackToMenuButton(world, panel, {halfW - 48 - 70, kTopBarY});
}

}  // namespace

void BuildGame2Panel(World& world, Object& panel, const content::Game2Content& levels) {
    const content::Game2Grid grid = content::GridOf(levels);
    const Frame frame = FrameOf(grid);
    const auto& homes = grid.places;
    for (std::size_t i = 0; i < levels.levels.size(); ++i)
        CheckShape(levels.levels[i], static_cast<int>(i));
    // The callback runs inside BuildPanel, so it may capture this function's locals by reference.
    BuildPanel(world, panel, frame, homes, ContentPairs(levels),
               [&](LevelManager2& manager, Holders holders) {
                   for (std::size_t k = 0; k < levels.levels.size(); ++k) {
                       const int even = content::Game2ArrayPosition(static_cast<int>(k));
                       BuildLevelObjects(world, manager, levels.levels[k], static_cast<int>(k),
                                         frame, *holders.pictures, *holders.levels);
                       // Fills the odd position after each level, so the next one lands on the
                       // following even position without a gap: two levels give four entries, with
                       // the levels at 0 and 2.
                       manager.ImageToFind.push_back(&BuildUnused(
                           world, *holders.pictures, "ImageToFind" + std::to_string(even + 1)));
                       manager.levels.push_back(&BuildUnused(world, *holders.levels,
                                                             "Level" + std::to_string(even + 1)));
                   }
               });
}

void BuildGame2Panel(World& world, Object& panel, const content::Game2Grid& grid,
                     Game2Source source, std::function<bool(int k)> slow) {
    // Shared by both callbacks below, so that content made early through one is what the other
    // takes. It lives as long as either of them does.
    auto ahead =
        std::make_shared<kit::MadeAhead<content::Game2Level>>(std::move(source), std::move(slow));
    Frame frame = FrameOf(grid);
    // Widened to the largest grid side, because the levels are not known yet and a generated one
    // may be larger than the authored grid.
    frame.rows = std::max(frame.rows, content::kMaxGridSide);
    frame.cols = std::max(frame.cols, content::kMaxGridSide);
    auto homes = grid.places;
    // Places no authored level numbers take the numbers generated levels give them.
    std::set<std::pair<int, int>> taken;
    for (const auto& [number, home] : homes) taken.emplace(home.row, home.col);
    // Row and column, both counted from 1, form the number: row 0, column 2 becomes 13 and row 2,
    // column 0 becomes 31. Places that authored levels already number are skipped and keep their
    // numbers.
    for (int r = 0; r < content::kMaxGridSide; ++r)
        for (int c = 0; c < content::kMaxGridSide; ++c)
            if (!taken.count({r, c})) homes.emplace((r + 1) * 10 + c + 1, Home{r, c, {}});
    BuildPanel(
        world, panel, frame, homes, AllPairs(homes), [&](LevelManager2& manager, Holders holders) {
            // Object references, not plain pointers, since the callbacks outlive this function and
            // test them before building.
            engine::ObjectRef p(holders.pictures), l(holders.levels);
            // The panel's index steps by 2 over the levels its source counts.
            manager.MakeLevelAhead = [ahead](int index) {
                // Negative and odd positions have no content to make, so they count as ready and
                // do not hold up the caller.
                return index < 0 || index % 2 != 0 || ahead->Ready(index / 2);
            };
            // The frame and holders are copied in, as the locals are gone by the time a level is
            // built. False means that no level was built: the position is negative or odd, a
            // holder is gone, or the source gave nothing.
            manager.BuildLevelAt = [ahead, frame, p, l](LevelManager2& m, int index) {
                if (index < 0 || index % 2 != 0 || !p || !l) return false;
                auto level = ahead->Take(index / 2);
                if (!level) return false;
                CheckShape(*level, index / 2);
                // Halving turns the position into a level number, and BuildLevelObjects doubles it
                // again: position 6 takes level 3 and stores its objects back at 6.
                BuildLevelObjects(m.world(), m, *level, index / 2, frame, *p.get(), *l.get());
                return true;
            };
        });
}

}  // namespace game2
