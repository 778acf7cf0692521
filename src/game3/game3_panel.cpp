/*
 * Builds the whole object tree of the word-building panel and wires it to its LevelsController.
 * Both BuildGame3Panel overloads go through BuildPanel, which makes everything the levels share
 * and calls back at one fixed point for the levels themselves. One overload builds the objects of
 * every level straight away; the other leaves callbacks on the controller that make and build a
 * level on demand. Tiles, hidden anchors and selection lines all take their places from
 * TilePosition, so they stay aligned if the layout constants change.
 */
#include "game3/game3_panel.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/ui.h"
#include "game3/data_scripts.h"
#include "game3/dmas.h"
#include "game3/game_manager4.h"
#include "game3/levels_controller.h"
#include "game3/onmouve4.h"
#include "game3/sound_on_animation4.h"
#include "kit/canvas.h"
#include "kit/made_ahead.h"
#include "kit/ui_kit.h"
#include "shell/controller.h"
#include "shell/sounds.h"
#include "shell/word_shake.h"
#include "text/utf.h"

namespace game3 {

using engine::Object;
using engine::Vec2;
using engine::World;
namespace pal = kit::palette;

namespace {

constexpr float kPi = 3.14159265f;
// Positions are measured from the panel's centre and y grows downwards: -842 less half of 140 is
// -912, which is 48 below a top edge at -960.
constexpr float kTopBarY = -842;  // 48 from the top edge, 140 high
constexpr float kLetterHeight = 100;

// Word rows: two columns of five, row-major from the right as Arabic reads.
constexpr Vec2 kSlotSize{104, 104};
constexpr float kSlotSpacing = 10;
// Five rows 126 apart have their centres at -690, -564, -438, -312 and -186. With slots 104 high,
// 22 stays free between two rows.
constexpr float kRowTop = -690;
constexpr float kRowPitch = 126;
// A row is 4 * 104 + 3 * 10 = 446 wide, so the right column spans 23 to 469 and the two columns
// stay 46 apart, inside the 1000-wide board.
constexpr float kColumnX = 246;
constexpr float kSlotLetterHeight = 72;

// A 110-high strip here covers -95 to 15, between the word board's lower edge at -118 and the top
// tile's upper edge at 30.
constexpr float kHintY = -40;
constexpr float kButtonsY = 690;  // above the banner's 160 at the bottom

const engine::SoundClip kGather{"gather", 520,   880,
                                0.04f,    0.12f, engine::SoundClip::Wave::Triangle};
const engine::SoundClip kTilesIn{"tiles-in", 660, 990, 0.12f, 0.2f, engine::SoundClip::Wave::Sine};

// Even k goes to the right column, odd k to the left, and k / 2 is the row. For k = 5 that gives
// the left column, third row: (-246, -438).
Vec2 BuilderPosition(int k) {
    const float x = k % 2 == 0 ? kColumnX : -kColumnX;
    return {x, kRowTop + kRowPitch * static_cast<float>(k / 2)};
}

// The last key returns to a scale of exactly 1, so a tile is left at its built size after the
// overshoot to 1.1.
engine::AnimationClip PopClip() {
    engine::AnimationClip clip;
    clip.name = "pop";
    clip.length = 0.24f;
    clip.keys = {{0, engine::Vec3{0.6f, 0.6f, 1}, {}},
                 {0.12f, engine::Vec3{1.1f, 1.1f, 1}, {}},
                 {0.24f, engine::Vec3{1, 1, 1}, {}}};
    return clip;
}

// The reveal effect: a gold star bursts out of the slot and fades.
engine::AnimationClip BurstClip() {
    const engine::Color gold = pal::kGold;
    // Same red, green and blue as the gold with alpha 0, so the star fades without drifting to
    // another hue.
    const engine::Color clear{gold.r, gold.g, gold.b, 0};
    engine::AnimationClip clip;
    clip.name = "burst";
    clip.length = 0.6f;
    clip.keys = {{0, engine::Vec3{0.3f, 0.3f, 1}, gold},
                 {0.25f, engine::Vec3{1.3f, 1.3f, 1}, {}},
                 {0.6f, engine::Vec3{1.7f, 1.7f, 1}, clear}};
    return clip;
}

engine::Label& AddLetterLabel(World& world, Object& parent, Vec2 size, float height) {
    Object& o = kit::Node(world, &parent, "Letter", {0, 0}, size);
    auto& label = o.AddComponent<engine::Label>();
    label.style = {height, true, false};
    label.color = pal::kInk;
    return label;
}

// Takes the object's image out of hit testing, so a press or swipe reaches what lies behind it. An
// object without an image is left as it is.
void Decorative(Object& o) {
    if (auto* image = o.GetComponent<engine::Image>()) image->raycastTarget = false;
}

// A round button with an emoji picture on it.
engine::Button& IconButton(World& world, Object& parent, std::string name, Vec2 at, float size,
                           const char* emoji, engine::Color colour, std::function<void()> onClick) {
    auto& button =
        kit::MakeButton(world, &parent, name, at, {size, size}, u"", colour, std::move(onClick));
    // The image is used without a null test, so this relies on MakeButton putting one on the
    // button's own object.
    button.object().GetComponent<engine::Image>()->sprite = "circle";
    // The picture is a child lying over the button; unless it is decorative it would catch the
    // press meant for the button.
    Decorative(kit::Panel(world, &button.object(), name + "Icon", {0, 0},
                          {size * 0.56f, size * 0.56f}, engine::kWhite,
                          std::string("emoji:") + emoji));
    return button;
}

// Joins the letters into one string in tile order. A letter that is not one UTF-16 unit is logged
// but still added, which makes the string and the tiles disagree: letters "ab" and "c" give three
// units for two tiles.
std::u16string KalimaOf(const content::Game3Level& level, int index) {
    std::u16string kalima;
    for (const auto& letter : level.letters) {
        if (letter.size() != 1)
            engine::Log("game 3 level " + std::to_string(index) + " (" + level.id +
                        "): the letter \"" + text::Utf16ToUtf8(letter) +
                        "\" is not one UTF-16 unit; the tiles take the units in order");
        kalima += letter;
    }
    return kalima;
}

// Builds one level as an inactive object holding its tiles and answers. Letter or word counts out
// of range are logged and the level is built all the same, so a content mistake shows up in the
// log rather than stopping the panel.
Object& BuildLevel(World& world, Object& panel, const content::Game3Level& level, int index) {
    Object& root = kit::Node(world, &panel, "Level" + std::to_string(index), {0, 0}, {0, 0});
    root.AddComponent<engine::SoundPlayer>();
    auto& data = root.AddComponent<GameManager4>();
    data.ReversedAnswer = level.words;
    data.Kalima = KalimaOf(level, index);
    data.CharacterSound = kTilesIn;

    const int tiles = static_cast<int>(level.letters.size());
    if (tiles < content::kGame3MinLetters || tiles > content::kGame3MaxLetters)
        engine::Log("game 3 level " + std::to_string(index) + " (" + level.id + ") has " +
                    std::to_string(tiles) + " letters; a level needs 3 or 4");
    const int words = static_cast<int>(level.words.size());
    if (words < content::kGame3MinWords || words > content::kGame3MaxWords)
        engine::Log("game 3 level " + std::to_string(index) + " (" + level.id + ") has " +
                    std::to_string(words) + " words; rows are built for 3 to 10");

    // Stops at the four positions, because TilePosition has no fifth place: index 4 would come out
    // at 390 degrees, the same spot as tile 1.
    for (int t = 0; t < tiles && t < kTilePositions; ++t) {
        Object& tile = kit::Node(world, &root, "Tile" + std::to_string(t), TilePosition(t),
                                 {kTileSize, kTileSize});
        tile.SetTag("obj");
        auto& image = tile.AddComponent<engine::Image>();
        image.sprite = "tile";
        tile.AddComponent<engine::Shadow>().offset = {0, 6};
        tile.AddComponent<engine::SoundPlayer>();
        tile.AddComponent<engine::Animator>().states.push_back({PopClip(), ""});
        auto& letter = AddLetterLabel(world, tile, {kTileSize, kTileSize}, kLetterHeight);
        letter.text = level.letters[t];  // drawn as authored
        auto& swipe = tile.AddComponent<onmouve4>();
        // The tile's index in the letters, in OgjectToMouve and in TilePosition is one and the
        // same number; keep the three in step.
        swipe.Number = t;
        swipe.thisCharacter = &letter;
        swipe.clikk = shell::sounds::kTileClick;
        tile.SetActive(false);
        data.OgjectToMouve.push_back(&tile);
    }
    if (tiles > kTilePositions)
        engine::Log("game 3 level " + std::to_string(index) + ": only " +
                    std::to_string(kTilePositions) + " tiles are built");
    root.SetActive(false);
    return root;
}

// Every ordered pair of positions: a line belongs to one direction of travel.
void BuildLines(World& world, Object& panel, LevelsController& levels) {
    Object& holder = kit::Node(world, &panel, "Lines", {0, 0}, {0, 0});
    const engine::Color colour{pal::kGold.r, pal::kGold.g, pal::kGold.b, 0.9f};
    // Four positions give 4 * 3 = 12 lines, stored by start and then by end with the equal pair
    // left out. The line "2-1" is therefore entry 2 * 3 + 1 = 7 of Lines.
    for (int a = 0; a < kTilePositions; ++a)
        for (int b = 0; b < kTilePositions; ++b) {
            if (a == b) continue;
            const Vec2 from = TilePosition(a), to = TilePosition(b);
            const Vec2 d = to - from;
            // The bar is centred midway between the two tiles, as long as their distance, and then
            // turned. From 0 to 1 the step is about (234, 405), which gives a length of about 468
            // and a rotation of 60 degrees.
            Object& line = kit::Panel(world, &holder, std::to_string(a) + "-" + std::to_string(b),
                                      (from + to) * 0.5f, {d.Length(), 22}, colour, "bar");
            line.rotation = std::atan2(d.y, d.x) * 180 / kPi;
            Decorative(line);
            line.SetActive(false);
            levels.Lines.push_back(&line);
        }
}

void BuildTopBar(World& world, Object& panel, LevelsController& levels) {
    // Both ends keep 48 from the canvas edge: the score's centre is half its width further in, and
    // so is the home button's. The settings button is 170 further left, leaving 30 between two
    // buttons 140 wide.
    const float halfW = kit::kCanvasWidth / 2;
    Object& score = kit::Panel(world, &panel, "Score", {-halfW + 48 + 150, kTopBarY}, {300, 140},
                               {1, 1, 1, 0.12f}, "button");
    Decorative(score);
    Decorative(kit::Panel(world, &score, "ScoreStar", {95, 0}, {76, 76}, pal::kGold, "star"));
    levels.ScoreGeneraleInGame =
        &kit::Text(world, &score, "ScoreValue", {-35, 0}, {190, 100}, u"0", 64, pal::kText, true);

    Object& badge = kit::Panel(world, &panel, "LevelBadge", {-10, kTopBarY}, {250, 140},
                               {1, 1, 1, 0.12f}, "button");
    Decorative(badge);
    kit::Text(world, &badge, "LevelCaption", {0, -34}, {240, 50}, u"المستوى", 40, pal::kText);
    levels.LevelNumberInGame =
        &kit::Text(world, &badge, "LevelValue", {0, 26}, {240, 70}, u"0", 64, pal::kGoldText, true);

    // The click handler keeps a Ref and tests it at each press rather than holding a raw pointer
    // to the controller.
    engine::Ref<LevelsController> ref(&levels);
    IconButton(world, panel, "VieweSettingPanel", {halfW - 48 - 70 - 170, kTopBarY}, 140, "⚙️",
               pal::kTealLight, [ref] {
                   if (auto* l = ref.get()) l->VieweSettingPanel();
               });
    IconButton(world, panel, "BackToMenu", {halfW - 48 - 70, kTopBarY}, 140, "🏠", pal::kTealLight,
               [] {
                   // Looked up at the press, not when the panel is built, so the panel can be
                   // built before there is a shell controller.
                   if (auto* c = shell::Controller::Instance.get())
                       c->ReturnToMenu();
                   else
                       engine::Log("back to menu: there is no controller");
               });
}

}  // namespace

// Index 3 is the disc's centre; the others lie on the circle 120 degrees apart, starting at -90,
// which is up because y grows downwards. Index 0 gives (0, 120), index 1 is at 30 degrees, about
// (234, 525), and index 2 mirrors it at about (-234, 525).
Vec2 TilePosition(int index) {
    if (index == 3) return kDiscCentre;
    // 0 at the top, 1 lower right, 2 lower left.
    const float angle = (-90.f + 120.f * static_cast<float>(index)) * kPi / 180;
    return {kDiscCentre.x + kDiscRadius * std::cos(angle),
            kDiscCentre.y + kDiscRadius * std::sin(angle)};
}

namespace {

// Everything but the levels; `addLevels` puts them (or the means to build them) under their
// holder.
void BuildPanel(World& world, Object& panel,
                const std::function<void(LevelsController&, Object&)>& addLevels) {
    panel.AddComponent<engine::SoundPlayer>();
    auto& controller = panel.AddComponent<LevelsController>();
    panel.AddComponent<shell::WordShake>();
    controller.InstintiateSound = shell::sounds::kButton;
    engine::Ref<LevelsController> controllerRef(&controller);

    // Backdrops: the word board and the tile disc.
    Object& board = kit::Panel(world, &panel, "WordBoard", {0, kRowTop + 2 * kRowPitch},
                               {1000, 640}, {1, 1, 1, 0.08f});
    Decorative(board);
    Object& disc =
        kit::Panel(world, &panel, "TileDisc", kDiscCentre, {800, 800}, {1, 1, 1, 0.10f}, "circle");
    Decorative(disc);
    controller.Backgrounds = {&board, &disc};

    BuildLines(world, panel, controller);

    // The distributor, its tile positions (hidden anchors) and the gathering point.
    Object& distributor = kit::Node(world, &panel, "Dmas", {0, 0}, {0, 0});
    distributor.AddComponent<engine::SoundPlayer>();
    auto& dmas = distributor.AddComponent<Dmas>();
    dmas.Mchat = kGather;
    dmas.jat = shell::sounds::kDeal;
    // The anchors share the tiles' coordinates and are listed on the controller. The distributor's
    // own lists of tiles and positions stay empty here, since they belong to the level set-up.
    for (int j = 0; j < kTilePositions; ++j) {
        Object& place = kit::Node(world, &distributor, "Position" + std::to_string(j),
                                  TilePosition(j), {kTileSize, kTileSize});
        place.AddComponent<TranslateScripte4>().Number = j;
        AddLetterLabel(world, place, {kTileSize, kTileSize}, kLetterHeight);
        place.SetActive(false);
        controller.CharacterAnimator.push_back(&place);
    }
    // One entry per tile position from the start, so indexes 0 to 3 are valid before anything has
    // been stored.
    controller.oldpos.assign(kTilePositions, Vec2{});
    Object& centre = kit::Node(world, &distributor, "Senter", kDiscCentre, {0, 0});
    dmas.Senter = &centre;
    controller.dmas = &dmas;

    // At this point the controller has its lines, anchors and distributor but not yet its row
    // builders, labels or hint objects, so `addLevels` must not rely on those. The holder sits at
    // the panel's centre, which keeps tile positions relative to that centre.
    addLevels(controller, kit::Node(world, &panel, "LevelsStage1", {0, 0}, {0, 0}));

    // The ten row builders; each lays its slots out right to left.
    for (int k = 0; k < LevelsController::kBuilders; ++k) {
        Object& builder =
            kit::Node(world, &panel, "builder" + std::to_string(k), BuilderPosition(k),
                      {4 * kSlotSize.x + 3 * kSlotSpacing, kSlotSize.y});
        auto& layout = builder.AddComponent<engine::LayoutGroup>();
        layout.spacing = kSlotSpacing;
        // Lays the first child at the right end, so a word's letters added in reading order run
        // from right to left.
        layout.reverse = true;
        builder.AddComponent<HorScripte>().number = k;
        *controller.Builder(k) = &builder;
    }

    BuildTopBar(world, panel, controller);

    // Hints: the strip for the hint controls, the card that shows a hinted word, the hint pack.
    Object& aide = kit::Node(world, &panel, "AidePanel", {0, kHintY}, {984, 110});
    controller.AidePanel = &aide;
    // The card and the pack share the strip's place, so both start hidden; shown together they
    // would cover one another.
    Object& hint =
        kit::Panel(world, &panel, "AideDesplayer", {0, kHintY}, {760, 110}, pal::kCard, "button");
    Decorative(hint);
    kit::Text(world, &hint, "HintText", {0, 0}, {720, 100}, u"", 56, pal::kInk, true);
    hint.SetActive(false);
    controller.AideDesplayer = &hint;
    Object& pack = kit::Node(world, &panel, "AidePack", {0, kHintY}, {984, 110});
    pack.SetActive(false);
    controller.AidePack = &pack;

    // Bottom row, clear of the banner: re-deal on the left, the stages on the right.
    engine::Ref<Dmas> dmasRef(&dmas);
    IconButton(world, panel, "Dmasha", {-400, kButtonsY}, 150, "🔀", pal::kGold, [dmasRef] {
        if (auto* d = dmasRef.get()) d->Dmasha();
    });
    kit::MakeButton(
        world, &panel, "ToStage", {400, kButtonsY}, {220, 130}, u"المراحل", pal::kTealLight,
        [controllerRef] {
            if (auto* l = controllerRef.get()) l->ToStage();
        },
        44);

    // A plain node with a SoundPlayer, placed in the panel like any other; it has no part in how
    // the panel is viewed.
    Object& camera = kit::Node(world, &panel, "Camera", {0, 0}, {0, 0});
    camera.AddComponent<engine::SoundPlayer>();
    controller.camera = &camera;

    // Templates, kept under a hidden holder: the slot cloned per letter and the reveal effect.
    Object& templates = kit::Node(world, &panel, "Templates", {0, 0}, {0, 0});
    Object& slot =
        kit::Panel(world, &templates, "HorizontalLayout", {0, 0}, kSlotSize, pal::kCard, "panel");
    Decorative(slot);
    slot.AddComponent<engine::LayoutGroup>();
    slot.AddComponent<ObjecttScripte>();
    AddLetterLabel(world, slot, kSlotSize, kSlotLetterHeight);
    slot.AddComponent<SoundOnAnimation4>();
    controller.HorizontalLayout = &slot;
    Object& effect = kit::Panel(world, &templates, "Animt", {0, 0}, {120, 120}, pal::kGold, "star");
    Decorative(effect);
    effect.AddComponent<engine::Animator>().states.push_back({BurstClip(), ""});
    controller.Animt = &effect;
    // The holder alone is switched off. The slot and the effect keep their own active state, while
    // being under it keeps the originals off the screen.
    templates.SetActive(false);
}

}  // namespace

void BuildGame3Panel(World& world, Object& panel, const content::Game3Content& levels) {
    BuildPanel(world, panel, [&](LevelsController& controller, Object& holder) {
        // A level's index is its place in the content, and LevelsStage1 is filled in that same
        // order.
        for (std::size_t i = 0; i < levels.levels.size(); ++i)
            controller.LevelsStage1.push_back(
                &BuildLevel(world, holder, levels.levels[i], static_cast<int>(i)));
    });
}

void BuildGame3Panel(World& world, Object& panel, Game3Source source,
                     std::function<bool(int index)> slow) {
    // Shared by the two callbacks stored on the controller, so the maker and the source inside it
    // live as long as either callback does.
    auto ahead =
        std::make_shared<kit::MadeAhead<content::Game3Level>>(std::move(source), std::move(slow));
    BuildPanel(world, panel, [&](LevelsController& controller, Object& holder) {
        engine::ObjectRef h(&holder);
        controller.MakeLevelAhead = [ahead](int index) { return ahead->Ready(index); };
        controller.BuildLevelAt = [ahead, h](LevelsController& c, int index) {
            // The holder is tested before the level is taken, so no finished level is used up when
            // there is nowhere to put it. False means nothing was built and LevelsStage1 is
            // unchanged.
            if (index < 0 || !h) return false;
            auto level = ahead->Take(index);
            if (!level) return false;
            const auto at = static_cast<std::size_t>(index);
            // Levels can be built in any order, so the list grows to fit and the gaps hold empty
            // references. Building index 7 into an empty list makes eight entries, 0 to 6 of them
            // empty.
            if (c.LevelsStage1.size() <= at) c.LevelsStage1.resize(at + 1);
            c.LevelsStage1[at] = &BuildLevel(c.world(), *h.get(), *level, index);
            return true;
        };
    });
}

}  // namespace game3
