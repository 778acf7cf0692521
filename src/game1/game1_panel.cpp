#include "game1/game1_panel.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/ui.h"
#include "game1/game_manager.h"
#include "game1/levels_manager.h"
#include "game1/onmouve.h"
#include "game1/swipe_feedback.h"
#include "game1/text_mots.h"
#include "kit/canvas.h"
#include "kit/made_ahead.h"
#include "kit/ui_kit.h"
#include "progression/score_point.h"
#include "shell/controller.h"
#include "shell/menus.h"
#include "shell/sounds.h"
#include "shell/word_shake.h"

namespace game1 {

using engine::Object;
using engine::Vec2;
using engine::World;
namespace pal = kit::palette;

namespace {

constexpr int kSlots = 5;
constexpr float kTopBarY = -842;  // 48 from the top edge, 140 high
constexpr float kSlotY = -660;
constexpr Vec2 kSlotSize{180, 120};
constexpr float kSlotPitch = 200;
constexpr float kHintY = -500;
constexpr float kSpelledY = -440;  // over the hint row's round buttons while a swipe lasts
constexpr float kMinLetterHeight = 72;

// Slot i (0: the first word) from the right, as Arabic reads.
float SlotX(int i) { return (kSlots - 1) * kSlotPitch / 2 - i * kSlotPitch; }

engine::AnimationClip PopClip() {
    engine::AnimationClip clip;
    clip.name = "pop";
    clip.length = 0.24f;
    clip.keys = {{0, engine::Vec3{0.6f, 0.6f, 1}, {}},
                 {0.12f, engine::Vec3{1.1f, 1.1f, 1}, {}},
                 {0.24f, engine::Vec3{1, 1, 1}, {}}};
    return clip;
}

// The score point's clip: the star pops in; "ara" gives the point, "sir" ends the swell.
engine::AnimationClip PointClip() {
    engine::AnimationClip clip;
    clip.name = "point";
    clip.length = 0.5f;
    clip.keys = {{0, engine::Vec3{0, 0, 1}, {}},
                 {0.15f, engine::Vec3{1.5f, 1.5f, 1}, {}},
                 {0.35f, engine::Vec3{1, 1, 1}, {}}};
    clip.events = {{0.15f, "ara"}, {0.45f, "sir"}};
    return clip;
}

engine::Animator& AddAnimator(Object& o, engine::AnimationClip clip) {
    auto& animator = o.AddComponent<engine::Animator>();
    animator.states.push_back({std::move(clip), ""});
    return animator;
}

std::u16string WordAt(const content::Game1Level& level, std::size_t i) {
    return i < level.words.size() ? level.words[i].word : std::u16string();
}

// One level: its answer holder, the places and the tiles, dealt in from below the screen.
Object& BuildLevel(World& world, Object& panel, const content::Game1Level& level, int index) {
    Object& root = kit::Node(world, &panel, "Level" + std::to_string(index), kBoardCentre, {0, 0});
    root.AddComponent<engine::SoundPlayer>();
    auto& holder = root.AddComponent<GameManager>();
    holder.click = shell::sounds::kDeal;

    const int words = static_cast<int>(level.words.size());
    if (words < content::kMinWords || words > content::kMaxWords)
        engine::Log("game 1 level " + std::to_string(index) + " (" + level.id + ") has " +
                    std::to_string(words) + " words; a level needs 4 or 5");
    holder.TrueAnswer1 = WordAt(level, 0);
    holder.TrueAnswer2 = WordAt(level, 1);
    holder.TrueAnswer3 = WordAt(level, 2);
    holder.TrueAnswer4 = WordAt(level, 3);
    holder.TrueAnswer5 = WordAt(level, 4);

    // Empty slots for this level's words, behind the found-word buttons.
    const int slots = std::clamp(words, 0, kSlots);
    for (int i = 0; i < slots; ++i)
        kit::Panel(world, &root, "SlotBack" + std::to_string(i),
                   {SlotX(i), kSlotY - kBoardCentre.y}, kSlotSize, {1, 1, 1, 0.14f}, "btnn")
            .GetComponent<engine::Image>()
            ->raycastTarget = false;

    Object& places = kit::Node(world, &root, "Places", {0, 0}, {0, 0});
    const float size = level.tileSize > 0 ? level.tileSize : 160;
    const float below = kit::kCanvasHeight / 2 - kBoardCentre.y + size;  // off the bottom edge
    for (std::size_t t = 0; t < level.tiles.size(); ++t) {
        const content::Tile& data = level.tiles[t];
        Object& place =
            kit::Node(world, &places, "Place" + std::to_string(t), {data.x, data.y}, {size, size});
        holder.OgjectTransforms.push_back(&place);

        Object& tile =
            kit::Node(world, &root, "Tile" + std::to_string(t), {data.x, below}, {size, size});
        auto& image = tile.AddComponent<engine::Image>();
        image.sprite = "tile";
        tile.AddComponent<engine::Shadow>().offset = {0, 6};
        tile.AddComponent<engine::SoundPlayer>();
        auto& letter =
            kit::Node(world, &tile, "Letter", {0, -4}, {size, size}).AddComponent<engine::Label>();
        letter.text = data.letter;  // letters on tiles are drawn as authored
        letter.style = {std::max(kMinLetterHeight, size * 0.6f), true, false};
        letter.color = pal::kInk;
        auto& swipe = tile.AddComponent<onmouve>();
        swipe.thisCharacter = &letter;
        swipe.clikk = shell::sounds::kTileClick;
        image.color = swipe.RestingColour();
        holder.OgjectToMouve.push_back(&tile);
    }
    root.SetActive(false);
    return root;
}

// One level's backdrop, gold rule and level object, under their holders, at `index` of the
// manager's lists.
void BuildLevelObjects(World& world, LevelsManager& manager, const content::Game1Level& level,
                       int index, Object& backdrops, Object& rules, Object& levels) {
    const auto at = static_cast<std::size_t>(index);
    if (manager.RawPanel.size() <= at) manager.RawPanel.resize(at + 1);
    if (manager.Raw.size() <= at) manager.Raw.resize(at + 1);
    if (manager.Levels.size() <= at) manager.Levels.resize(at + 1);
    Object& backdrop = kit::Panel(world, &backdrops, "RawPanel" + std::to_string(index),
                                  kBoardCentre, {984, 1050}, {1, 1, 1, 0.08f});
    backdrop.SetActive(false);
    manager.RawPanel[at] = &backdrop;
    Object& rule =
        kit::Node(world, &rules, "Raw" + std::to_string(index), {0, kSlotY + 90}, {720, 6});
    auto& raw = rule.AddComponent<engine::RawImage>();
    raw.texture = "bar";
    raw.color = {pal::kGold.r, pal::kGold.g, pal::kGold.b, 0.6f};
    raw.raycastTarget = false;
    raw.SetEnabled(false);
    manager.Raw[at] = &raw;
    manager.Levels[at] = &BuildLevel(world, levels, level, index);
}

// Everything but the levels; `addLevels` puts them (or the means to build them) in place.
void BuildPanel(World& world, Object& panel,
                const std::function<void(LevelsManager&, Object&, Object&, Object&)>& addLevels) {
    panel.AddComponent<engine::SoundPlayer>();
    auto& manager = panel.AddComponent<LevelsManager>();
    engine::Ref<LevelsManager> managerRef(&manager);
    const float halfW = kit::kCanvasWidth / 2;

    // Per level: the board's backdrop and a gold rule under the found words, then the level;
    // each kind under its own holder, so a level built later still draws in its place.
    Object& backdrops = kit::Node(world, &panel, "RawPanels", {0, 0}, {0, 0});
    Object& rules = kit::Node(world, &panel, "Raws", {0, 0}, {0, 0});
    // The swipe's trail is drawn over the board's backdrop and under the tiles.
    Object& trail = kit::Node(world, &panel, "Trail", {0, 0}, {0, 0});
    Object& levels = kit::Node(world, &panel, "Levels", {0, 0}, {0, 0});
    addLevels(manager, backdrops, rules, levels);

    // Top bar: score (it swells with each point), level number, back to the menu.
    kit::TopBar bar = kit::BuildTopBar(world, panel, kTopBarY);
    bar.score->SetTag(progression::test::kScoreTag);
    manager.ScoreGeneraleInGame = bar.scoreValue;
    manager.ScoreGeneraleInGameTransform = bar.score;
    manager.LevelNumberInGame = bar.levelValue;

    // Found-word buttons, each with its slot label and its score point.
    for (int i = 0; i < kSlots; ++i) {
        Object& button = kit::Panel(world, &panel, "TrueAnswerBtn" + std::to_string(i),
                                    {SlotX(i), kSlotY}, kSlotSize, pal::kCard, "button");
        button.GetComponent<engine::Image>()->raycastTarget = false;
        button.AddComponent<engine::Shadow>().offset = {0, 6};
        AddAnimator(button, PopClip()).SetEnabled(false);
        Object& word = kit::Node(world, &button, "Word", {0, 0}, kSlotSize);
        auto& label = word.AddComponent<engine::Label>();
        label.style = {52, true, false};
        label.color = pal::kInk;
        auto& slot = word.AddComponent<textMots>();
        slot.numberText = i + 1;
        slot.levelsManager = managerRef;
        button.SetActive(false);
        manager.TrueAnswerBtn.push_back(&button);
    }
    for (int i = 0; i < kSlots; ++i) {
        Object& star = kit::Panel(world, &panel, "scorePoint" + std::to_string(i),
                                  {SlotX(i) + kSlotSize.x / 2 - 12, kSlotY - kSlotSize.y / 2 + 8},
                                  {72, 72}, pal::kGold, "star");
        star.GetComponent<engine::Image>()->raycastTarget = false;
        star.AddComponent<engine::SoundPlayer>();
        star.AddComponent<progression::test>().clip = shell::sounds::kWordChime;
        AddAnimator(star, PointClip());
        star.SetActive(false);
        manager.scorePoints.push_back(&star);
    }

    // Hints: the strip for the hint controls, and the card that shows a hinted word.
    kit::HintStrip hints = kit::BuildHintStrip(world, panel, kHintY, 120);
    manager.AidePanel = hints.strip;
    manager.DisplayerAidePanel = hints.card;

    Object& bj = kit::Panel(world, &panel, "BJPanel", {0, 0}, {860, 640}, pal::kCard);
    bj.SetActive(false);
    manager.BJPanel = &bj;
    Object& question = kit::Panel(world, &panel, "Questionanel", {0, 0}, {860, 640}, pal::kCard);
    question.SetActive(false);
    manager.Questionanel = &question;

    shell::BackToMenuButton(world, panel, {halfW - 48 - 70, kTopBarY});

    // The word being spelled, between the hint row and the board, and the swipe's feedback.
    Object& plate = kit::Panel(world, &panel, "SpelledWord", {0, kSpelledY}, {640, 130},
                               engine::Color::Bytes(6, 20, 30, 245), "button");
    plate.GetComponent<engine::Image>()->raycastTarget = false;
    auto& spelled =
        kit::Text(world, &plate, "SpelledText", {0, 0}, {620, 110}, u"", 80, pal::kText, true);
    plate.SetActive(false);
    auto& feedback = panel.AddComponent<SwipeFeedback>();
    feedback.spelled = &spelled;
    feedback.plate = &plate;
    feedback.trail = &trail;
    panel.AddComponent<shell::WordShake>();
}

}  // namespace

void BuildGame1Panel(World& world, Object& panel, const content::Game1Content& levels) {
    BuildPanel(world, panel,
               [&](LevelsManager& manager, Object& backdrops, Object& rules, Object& holder) {
                   for (std::size_t i = 0; i < levels.levels.size(); ++i)
                       BuildLevelObjects(world, manager, levels.levels[i], static_cast<int>(i),
                                         backdrops, rules, holder);
               });
}

void BuildGame1Panel(World& world, Object& panel, Game1Source source,
                     std::function<bool(int index)> slow) {
    auto ahead =
        std::make_shared<kit::MadeAhead<content::Game1Level>>(std::move(source), std::move(slow));
    BuildPanel(world, panel,
               [&](LevelsManager& manager, Object& backdrops, Object& rules, Object& holder) {
                   engine::ObjectRef b(&backdrops), r(&rules), h(&holder);
                   manager.MakeLevelAhead = [ahead](int index) { return ahead->Ready(index); };
                   manager.BuildLevelAt = [ahead, b, r, h](LevelsManager& m, int index) {
                       auto level = ahead->Take(index);
                       if (!level || !b || !r || !h) return false;
                       BuildLevelObjects(m.world(), m, *level, index, *b.get(), *r.get(), *h.get());
                       return true;
                   };
               });
}

}  // namespace game1
