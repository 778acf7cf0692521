/*
 * Builds the hidden help panel of a puzzle kind, the button that opens it, and the behaviour that
 * opens it unasked on a first visit. The explanation is not written to the label directly: the
 * builder picks a width, stores the logical text beside the label, and leaves the wrapping and
 * line reversal to a TextFixer on the same object. ReflowExplanation passes the text over and
 * requests that run. Panels are opened and closed through object references that are checked at
 * the moment of use.
 */
#include "ui/how_to_play.h"

#include <algorithm>

#include "behaviours/scene_objects.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/world.h"
#include "kit/canvas.h"
#include "kit/puzzle_kind.h"
#include "kit/ui_kit.h"
#include "text/display_form.h"
#include "ui/text_fixer.h"

namespace ui {

using engine::Object;
using engine::Vec2;
using engine::World;
namespace pal = kit::palette;

namespace {

// The leading line feed makes the hint a paragraph of its own after the kind's text. The seconds
// and the price are plain words here, so they don't follow a change of the game's values.
constexpr std::u16string_view kHint =
    u"\nإن صعب عليك الحل فاستعمل المساعدة: تكشف لك كلمة ناقصة مدة أربع ثوانٍ مقابل ٢٠ قطعة "
    u"نقدية.";

// Hands the explanation to the TextFixer beside it and asks for a run. Added after the
// TextFixer, so its first run comes after the one that clears the request.
class ReflowExplanation final : public engine::Cloneable<ReflowExplanation, engine::Behaviour> {
  public:
    void FirstRun() override {
        auto* fixer = object().GetComponent<TextFixer>();
        auto* explanation = object().GetComponent<behaviours::ExplicationNot>();
        if (!fixer || !explanation) return;
        // TextFixer::Update picks both up on its next call; until then the label stays empty, as
        // BalancedWidth left it.
        fixer->TextA = explanation->explication;
        fixer->go = true;
    }
};

// The re-flow puts each paragraph's last wrapped line on top, so a paragraph that wraps with one
// word left over starts with that word alone. Of the widths from `widest` down to 80% of it, take
// the one whose emptiest top line is fullest, measured with the world's font on `label` itself.
float BalancedWidth(engine::Label& label, std::u16string_view text, float widest) {
    // Must match the options in TextFixer::FixText, or the lines measured here would differ from
    // those finally shown.
    const text::DisplayOptions plain{.tashkeel = false, .hinduNumbers = false};
    std::vector<std::u16string> shown;
    // Shaped once, before the loop, because only the width changes between tries.
    for (const auto& p : SplitParagraphs(std::u16string(text)))
        if (!p.empty()) shown.push_back(text::DisplayForm(p, plain));
    engine::TextMeasurer& measure = label.world().measurer();
    // Below any possible score, so the widest width is taken first and is the fallback.
    float best = widest, bestScore = -1;
    // With `widest` at 800 the tries are 800, 792 and so on down to 640.
    for (float width = widest; width >= widest * 0.8f; width -= 8) {
        label.object().size.x = width;
        // A paragraph that stays on one line doesn't lower the score. If none wraps, the widest
        // width scores 1 and can't be beaten.
        float score = 1;
        for (const auto& paragraph : shown) {
            label.SetText(paragraph);
            const auto& lines = label.lines();
            if (lines.size() < 2) continue;
            const auto& top = lines.back();
            // The worst paragraph decides: top lines filling 0.9 and 0.3 of the width score 0.3.
            score = std::min(
                score, measure.Width(std::u16string_view(paragraph).substr(top.start, top.length),
                                     label.style) /
                           width);
        }
        // The margin, with widths tried from wide to narrow, lets near ties go to the wider one.
        if (score > bestScore + 1e-3f) {
            bestScore = score;
            best = width;
        }
    }
    // The label was only borrowed for measuring, so its text is emptied and its size put back; the
    // caller applies the returned width.
    label.SetText(u"");
    label.object().size.x = widest;
    return best;
}

}  // namespace

std::u16string HowToPlayText(const kit::PuzzleKind& kind) {
    return std::u16string(kind.howToPlay) + std::u16string(kHint);
}

Object& BuildHowToPlayPanel(World& world, Object& parent, const kit::PuzzleKind& kind) {
    World::BuildScope scope(world);
    Object& panel = kit::Panel(world, &parent, "HowToPlay" + std::to_string(kind.number), {0, 0},
                               {kit::kCanvasWidth, kit::kCanvasHeight}, pal::kShade, "bar");
    panel.SetPosition({kit::kCanvasWidth / 2, kit::kCanvasHeight / 2, 0});

    Object& card = kit::Panel(world, &panel, "HowToPlayCard", {0, -20}, {920, 1400}, pal::kCard);
    card.AddComponent<engine::Shadow>().offset = {0, 14};
    kit::Text(world, &card, "HowToPlayTitle", {0, -590}, {820, 120}, u"طريقة اللعب", 84, pal::kTeal,
              true, true);
    kit::Text(world, &card, "HowToPlayKind", {0, -490}, {820, 80}, std::u16string(kind.title), 56,
              pal::kGoldDark, true);

    auto& body = kit::Text(world, &card, "HowToPlayText", {0, 0}, {800, 900}, u"", 50, pal::kInk);
    // Set before BalancedWidth is called, which relies on the label wrapping at each width it
    // tries.
    body.wrap = true;
    body.align = engine::TextAlign::Right;
    Object& text = body.object();
    const std::u16string explanation = HowToPlayText(kind);
    const float width = BalancedWidth(body, explanation, text.size.x);
    // The label is placed by its centre. If 704 of 800 is chosen, the centre moves right by 48,
    // and 48 + 352 is still 400.
    text.localPosition.x += (text.size.x - width) / 2;  // the right edge stays where it was
    text.size.x = width;
    // These components share the label's object because they find each other, and the label,
    // through GetComponent on it.
    text.AddComponent<behaviours::ExplicationNot>().explication = explanation;
    text.AddComponent<TextFixer>();
    text.AddComponent<ReflowExplanation>();

    engine::ObjectRef self(&panel);
    kit::MakeButton(
        world, &card, "HowToPlayClose", {0, 580}, {440, 150}, u"فهمت", pal::kGold,
        [self] {
            if (auto* p = self.get()) p->SetActive(false);
        },
        64);
    panel.SetActive(false);
    return panel;
}

engine::Button& AddHowToPlayButton(World& world, Object& parent, Object& panel, Vec2 position) {
    World::BuildScope scope(world);
    engine::ObjectRef target(&panel);
    return kit::MakeButton(
        world, &parent, "HowToPlayButton", position, {140, 140}, u"؟", pal::kGold,
        [target] {
            if (auto* p = target.get()) p->SetActive(true);
        },
        80);
}

void FirstMeeting::Shown() {
    engine::KeyValueStore& store = world().store();
    const std::string key = KeyOf(kind);
    // Any stored value other than 0 counts as already met.
    if (store.GetInt(key) != 0) return;
    auto* help = panel.get();
    if (!help) {
        engine::Log("how-to-play: game " + std::to_string(kind) + " has no panel to show");
        return;
    }
    help->SetActive(true);
    // Written only once the panel has been opened, so a missing panel is logged again, not
    // recorded as seen.
    store.SetInt(key, 1);
}

}  // namespace ui
