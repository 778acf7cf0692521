// Level set-up: the word rows under the builders, the tiles' appearance, the labels, the words
// still to find, the panel's buttons and a level index past the end.
#include "game3/data_scripts.h"
#include "game3/game3_kind.h"
#include "game3_fixture.h"
#include "text/display_form.h"

namespace game3_test {
namespace {

using game3::LevelsController;

// Takes the first `count` words of the pool, so `count` may be 0 to 11; a larger one would read
// past the end. Each pool word uses only ق, ل, م and ا, so any count fits the same four tiles.
content::Game3Level WordsLevel(std::string id, int count) {
    const std::vector<std::u16string> pool{u"قلم", u"قال", u"قام", u"مال", u"لام", u"ما",
                                           u"لا",  u"ملا", u"الم", u"امل", u"قمل"};
    return Level(std::move(id), {u"ق", u"ل", u"م", u"ا"},
                 std::vector<std::u16string>(pool.begin(), pool.begin() + count));
}

class LevelSetup : public Game3Fixture {};

struct RowCase {
    const char* name;
    content::Game3Level level;
    bool rows;  // rows are built for 3 to 10 words
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowCase; without it a failing case would not be printed by name.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class Rows : public LevelSetup, public ::testing::WithParamInterface<RowCase> {};

TEST_P(Rows, OneHiddenSlotPerLetterUnderTheWordsBuilder) {
    const RowCase& c = GetParam();
    BuildAt({c.level}, 0);
    const auto& words = c.level.words;
    // Runs over the whole range of rows, not just the level's words, so that the rows left over
    // are checked to be empty. For kitab3 rows 0, 1 and 2 hold 3, 4 and 3 slots and any later row
    // 0.
    for (int k = 0; k < LevelsController::kRows; ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        const bool built = c.rows && k < static_cast<int>(words.size());
        const std::size_t slots = built ? words[k].size() : 0;
        // An ASSERT, because the slot loop below indexes the row up to this size.
        ASSERT_EQ(Row(k).size(), slots);
        // Counting the builder's children also catches slots that hang under it without being
        // listed in the row.
        if (k < LevelsController::kBuilders) {
            EXPECT_EQ((*levels->Builder(k))->children().size(), slots);
        }
        for (std::size_t j = 0; j < slots; ++j) {
            engine::Object* slot = Row(k)[j].get();
            EXPECT_EQ(slot->parent(), levels->Builder(k)->get());
            EXPECT_EQ(slot->GetComponent<game3::ObjecttScripte>()->Number, static_cast<int>(j));
            // One letter, as authored, not shaped; invisible until the word is found.
            EXPECT_EQ(SlotLabel(k, j)->text, words[k].substr(j, 1));
            EXPECT_FALSE(SlotLabel(k, j)->enabled());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Rows,
                         ::testing::Values(RowCase{"ThreeFourThree", Kitab3(), true},
                                           RowCase{"TenWords", WordsLevel("ten", 10), true},
                                           RowCase{"TwoWords", WordsLevel("two", 2), false},
                                           RowCase{"ElevenWords", WordsLevel("eleven", 11), false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LevelSetup, TilesAppearOneByOneWithTheLevelLettersThenTheSound) {
    // Build and a bare Play call instead of BuildAt, which would step half a second and let the
    // whole appearance pass before the first look.
    Build({Kitab3()}, {{"ARABARA", kFirstGame3General}});
    controller->Play();
    // -1 means not seen yet; each entry is set once, at the first frame that finds its tile
    // active.
    std::vector<long> shownAt(4, -1);
    long soundAt = -1;
    // Forty frames leave ample room: the last tile comes 9 frames after the first and the sound 3
    // frames later.
    for (int frame = 0; frame < 40; ++frame) {
        world.StepFrames(1);
        auto tiles = Tiles();
        for (int t = 0; t < 4; ++t)
            if (shownAt[t] < 0 && tiles[t]->activeSelf()) {
                shownAt[t] = world.frameCount();
                // The word كتاب happens to spell the four tiles in their order, so its character t
                // is the letter of tile t.
                EXPECT_EQ(TileLetter(t), (std::u16string{u"كتاب"[t]})) << t;
            }
        if (soundAt < 0 && Played("tiles-in") > 0) soundAt = world.frameCount();
    }
    // 0.04 s of game time is three frames at 60 a second.
    for (int t = 1; t < 4; ++t) EXPECT_EQ(shownAt[t] - shownAt[t - 1], 3) << t;
    // The sound waits one more step after the last tile, the same three frames.
    EXPECT_EQ(soundAt - shownAt[3], 3);
    EXPECT_EQ(Played("tiles-in"), 1u);
}

TEST_F(LevelSetup, TilesCutOffWhileAppearingAppearWhenThePanelIsBack) {
    Build({Kitab3()}, {{"ARABARA", kFirstGame3General}});
    controller->Play();
    // Two frames are too few for four tiles that come three frames apart, so the panel is left
    // midway; the ASSERT below confirms it.
    world.StepFrames(2);
    ASSERT_TRUE(Current()->appearing());
    controller->ReturnToMenu();
    controller->Play();
    world.StepSeconds(0.5f);
    for (auto* tile : Tiles()) EXPECT_TRUE(tile->activeSelf()) << tile->name();
    EXPECT_TRUE(Current()->ready());
    // The recording is not cleared between the two visits, so this counts both: the sound came
    // once in all.
    EXPECT_EQ(Played("tiles-in"), 1u);
}

TEST_F(LevelSetup, TheWordsStillToFindAreTheShapedWordsInOrder) {
    BuildAt({Kitab3()}, 0);
    std::vector<std::u16string> shaped;
    for (auto* w : {u"كتب", u"كتاب", u"بات"}) shaped.push_back(text::DisplayForm(w));
    EXPECT_EQ(levels->LKALIMAT_LLI_BA9YAN, shaped);
    EXPECT_EQ(Current()->NormaleAnswer, shaped);
    EXPECT_EQ(Current()->BoolNormaleAnswer, std::vector<bool>(3, false));
    EXPECT_EQ(Current()->allAnswersNumber, 3);
    // The index of each word's last letter: lengths 3, 4 and 3 give 2, 3 and 2.
    EXPECT_EQ(Current()->DernierMot, (std::vector<int>{2, 3, 2}));
}

TEST_F(LevelSetup, LabelsShowTheGeneralLevelItselfAndTheScore) {
    BuildAt({Kitab3()}, 0, {{"SCORA", 41}});
    // U+0662 is the Arabic-Indic digit two, the zero-based general level as it is stored.
    EXPECT_EQ(levels->LevelNumberInGame->text, u"\u0662");  // not 3
    EXPECT_EQ(levels->ScoreGeneraleInGame->text, u"\u0664\u0661");
    EXPECT_EQ(shell::Controller::GameActive, 4);
    EXPECT_EQ(shell::Controller::KindShown, &game3::Kind());
    // Written straight to the shared score, with no word found, to show that the label picks up a
    // change within a frame.
    shell::Controller::score = 57;
    world.StepFrames(1);
    EXPECT_EQ(levels->ScoreGeneraleInGame->text, u"\u0665\u0667");
}

TEST_F(LevelSetup, TilePositionsAreHiddenAnchorsAtTheirSavedPlaces) {
    BuildAt({Kitab3()}, 0);
    // An ASSERT, since the loop indexes both lists by the same j.
    ASSERT_EQ(levels->oldpos.size(), levels->CharacterAnimator.size());
    for (std::size_t j = 0; j < levels->CharacterAnimator.size(); ++j) {
        engine::Object* place = levels->CharacterAnimator[j].get();
        EXPECT_FALSE(place->activeSelf()) << j;
        // The controller's object stands at (540, 960) and the panels under it add no offset, so
        // this turns a panel-relative place into a world one.
        const engine::Vec2 expected =
            game3::TilePosition(static_cast<int>(j)) + engine::Vec2{540, 960};
        EXPECT_NEAR(levels->oldpos[j].x, expected.x, 0.01f) << j;
        EXPECT_NEAR(levels->oldpos[j].y, expected.y, 0.01f) << j;
        EXPECT_EQ(place->position().xy(), levels->oldpos[j]) << j;
    }
}

TEST_F(LevelSetup, SlotsKeepTheirLettersBlackAndTheirImagesSimple) {
    BuildAt({Kitab3()}, 0);
    engine::Label* label = SlotLabel(0, 0);
    // Colour, bold and image type are spoiled on purpose; one frame has to bring all three back.
    label->color = engine::Color{1, 0, 0, 1};
    label->style.bold = true;
    auto* image = Row(0)[0]->GetComponent<engine::Image>();
    image->type = engine::Image::Type::Sliced;
    world.StepFrames(1);
    EXPECT_EQ(label->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_FALSE(label->style.bold);
    EXPECT_EQ(image->type, engine::Image::Type::Simple);
}

TEST_F(LevelSetup, ComingBackToThePanelDoesNotSetTheLevelUpAgain) {
    BuildAt({Kitab3()}, 0);
    Find(u"كتب");
    // `auto` drops the reference, so this is a copy; with a reference the later comparison would
    // compare the row with itself.
    const auto before = Row(0);
    controller->ReturnToMenu();
    controller->Play();
    world.StepSeconds(0.5f);
    EXPECT_EQ(Row(0), before);
    EXPECT_EQ(Row(1).size(), 4u);
    EXPECT_TRUE(Current()->Found(0));
    // Three words less the one found; a second set-up would have put it back.
    EXPECT_EQ(levels->LKALIMAT_LLI_BA9YAN.size(), 2u);
}

TEST_F(LevelSetup, ButtonsOpenTheSettingsAndLoadTheStages) {
    world.RegisterScene("Stages", [](engine::World& w) { w.CreateObject("StagesScreen"); });
    BuildAt({Kitab3()}, 0);
    engine::Object& settings = world.CreateObject("Settings");
    // Hidden first, so that finding it active later can only come from the tap.
    settings.SetActive(false);
    levels->SettingPanel = &settings;
    // Drops the sounds of the set-up, so the count below belongs to this one tap.
    world.recordingAudio().played.clear();
    gestures.Tap(world.FindByName("VieweSettingPanel")->WorldRect().Center());
    gestures.Run(world);
    EXPECT_TRUE(settings.activeSelf());
    EXPECT_EQ(Played("button"), 1u);

    gestures.Tap(world.FindByName("ToStage")->WorldRect().Center());
    gestures.Run(world);
    world.StepSeconds(3);  // behind the loading screen's fades
    EXPECT_EQ(world.sceneName(), "Stages");
    EXPECT_NE(world.FindByName("StagesScreen"), nullptr);
}

TEST_F(LevelSetup, ALevelIndexPastTheEndIsLoggedAndNothingIsShown) {
    // Has to exist before BuildAt, as the message is logged while the level is being shown.
    engine::RecordingLog log;
    BuildAt({Kitab3()}, 7);
    EXPECT_TRUE(log.Contains("game 3: no level 7"));
    // With no current level the fixture's Tiles() and the helpers built on it must not be called
    // here, as they dereference Current(); the checks below go through the world and the rows.
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(world.FindAllWithTag("obj").empty());
    for (int k = 0; k < LevelsController::kRows; ++k) EXPECT_TRUE(Row(k).empty()) << k;
    // A re-deal and a stray touch find nothing to work on.
    gestures.Tap(world.FindByName("Dmasha")->WorldRect().Center());
    // Well off the button's centre, for the touch that is not a re-deal.
    gestures.Tap(world.FindByName("Dmasha")->WorldRect().Center() + engine::Vec2{400, -300});
    gestures.Run(world);
    world.StepSeconds(1);
    EXPECT_EQ(shell::Controller::score, 0);
    EXPECT_FALSE(SuccessShown());
}

}  // namespace
}  // namespace game3_test
