/*
 * Lays out, animates and draws the engine's interface components. The drawing methods turn a
 * component and its DrawPlace into DrawCommands, appended back to front so that effects land
 * behind the graphic they belong to. A label caches its wrapped lines and lays them out again when
 * an input differs from the cached copy. An animator is advanced frame by frame: it picks a state
 * from its boolean parameters, moves the clip time, writes scale and colour to the object, and
 * only then calls behaviours with the events that came due.
 */
#include "engine/ui.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/draw.h"
#include "engine/world.h"

namespace engine {

// ---------------------------------------------------------------- Label

namespace {
// End of [from, to) without its trailing spaces.
std::size_t Inked(const std::u16string& text, std::size_t from, std::size_t to) {
    while (to > from && text[to - 1] == u' ') --to;
    // A range holding nothing but spaces gives `from`, so the lengths computed from this are zero
    // and never wrap below it.
    return to;
}
}  // namespace

// Text and style are public and can be written without SetText, so the cached copies are compared
// here as well as the dirty flag. The reference shows the new lines after a later rebuild, so
// indexes taken from it earlier may no longer fit.
const std::vector<LabelLine>& Label::lines() {
    float width = object().size.x;
    // Anything that changes what is measured lays the lines out again.
    const bool sameStyle = style.size == laidOutStyle_.size && style.bold == laidOutStyle_.bold &&
                           style.display == laidOutStyle_.display;
    if (layoutDirty_ || width != laidOutWidth_ || laidOutText_ != text || !sameStyle ||
        wrap != laidOutWrap_)
        ForceRebuild();
    return lines_;
}

// Records the inputs first, so that lines() can tell when they change, then splits at line feeds
// and wraps each paragraph by itself. Empty text still gives one line of length 0, and "a\n" gives
// two, the second starting at 2 with length 0.
void Label::ForceRebuild() {
    lines_.clear();
    laidOutWidth_ = object().size.x;
    laidOutText_ = text;
    laidOutStyle_ = style;
    laidOutWrap_ = wrap;
    layoutDirty_ = false;
    TextMeasurer& measure = world().measurer();
    std::size_t paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        std::size_t end = text.find(u'\n', paragraphStart);
        if (end == std::u16string::npos) end = text.size();
        // A rectangle with no width yet cannot be wrapped to, so each paragraph stays on one line.
        if (!wrap || laidOutWidth_ <= 0) {
            lines_.push_back({paragraphStart, end - paragraphStart});
        } else {
            // Greedy: break at the last space that keeps the line within the width.
            std::size_t lineStart = paragraphStart;
            while (true) {
                std::size_t lastFit = std::u16string::npos;
                std::size_t pos = lineStart;
                while (pos <= end) {
                    std::size_t space = text.find(u' ', pos);
                    if (space == std::u16string::npos || space > end) space = end;
                    // Spaces at the end of a line take no room: they never push it over.
                    float w =
                        measure.Width(std::u16string_view(text).substr(
                                          lineStart, Inked(text, lineStart, space) - lineStart),
                                      style);
                    // The first word is accepted whatever its width, so a word too long for the
                    // rectangle overflows on its own line and the loop still moves forward. With
                    // "aa bb cc" and room for five characters, lastFit reaches 5, the try up to 8
                    // is too wide, and the lines become {0, 5} and {6, 2}.
                    if (w > laidOutWidth_ && lastFit != std::u16string::npos) break;
                    lastFit = space;
                    if (space == end) break;
                    pos = space + 1;
                }
                lines_.push_back({lineStart, Inked(text, lineStart, lastFit) - lineStart});
                if (lastFit >= end) break;
                // Steps over the space the line was broken at, so it belongs to neither line.
                lineStart = lastFit + 1;
            }
        }
        if (end == text.size()) break;
        paragraphStart = end + 1;
    }
}

// ---------------------------------------------------------------- LayoutGroup

void LayoutGroup::Rebuild() {
    Object& self = object();
    std::vector<Object*> shown;
    for (auto& child : self.children())
        if (child->activeSelf() && !child->destroyed()) shown.push_back(child.get());
    // Only this local list is turned round; the order of the children in the object stays as it
    // was.
    if (reverse) std::reverse(shown.begin(), shown.end());
    // Children 10 and 20 wide with spacing 4 total 34, so the cursor starts at -17 and their
    // centres land at -12 and 7. The extent must be worked out the same way in both passes or the
    // row is no longer centred.
    float total = 0;
    for (Object* c : shown)
        total +=
            axis == Axis::Horizontal ? c->size.x * c->localScale.x : c->size.y * c->localScale.y;
    // The test matters because size() is unsigned: with no children, size() - 1 would wrap to a
    // huge number.
    if (!shown.empty()) total += spacing * (shown.size() - 1);
    float cursor = -total / 2;
    for (Object* c : shown) {
        float extent =
            axis == Axis::Horizontal ? c->size.x * c->localScale.x : c->size.y * c->localScale.y;
        if (axis == Axis::Horizontal)
            c->localPosition = {cursor + extent / 2, 0, c->localPosition.z};
        else
            c->localPosition = {0, cursor + extent / 2, c->localPosition.z};
        cursor += extent + spacing;
    }
}

// ---------------------------------------------------------------- SoundPlayer

void SoundPlayer::PlayOneShot(const SoundClip& clip) {
    if (!enabled() || !object().activeInHierarchy()) return;
    world().audio().Play(clip);
}

// The base call comes before the sound because PlayOneShot checks enabled(). If the object is
// inactive in the hierarchy at that moment, the sound is dropped, not kept for later.
void SoundPlayer::SetEnabled(bool on) {
    const bool wasOn = enabled();
    Component::SetEnabled(on);
    if (on && !wasOn && playOnEnable) PlayOneShot(*playOnEnable);
}

// ---------------------------------------------------------------- Animator

void Animator::SetEnabled(bool on) {
    // Tested before the base call, while enabled() still tells the old state. Enabling an animator
    // that is already on leaves its clip running.
    if (on && !enabled()) {
        current_ = -1;
        time_ = 0;
    }
    Component::SetEnabled(on);
}

// The first state whose condition is true wins, even over a default state listed before it; the
// first state without a condition is used only when no condition holds. Returns -1 when neither
// exists.
int Animator::ChooseState() const {
    int fallback = -1;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].condition.empty()) {
            if (fallback < 0) fallback = static_cast<int>(i);
        } else if (GetBool(states[i].condition)) {
            return static_cast<int>(i);
        }
    }
    return fallback;
}

// Names the state last started by Advance, so a parameter changed since then does not show yet.
// The static empty string gives the returned reference something lasting to point to.
const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states[current_].clip.name : none;
}

namespace {
// Value of one optional field at time t, or nothing if no key sets it. Keys lacking the field are
// skipped, so scale and colour can be keyed at different times. Before the first key and after the
// last, the nearest value holds; between keys at 0 and 2, t = 0.5 gives u = 0.25. The keys must be
// sorted by time.
template <class T, class Lerp>
std::optional<T> Sample(const std::vector<AnimationKey>& keys, float t,
                        std::optional<T> AnimationKey::*field, Lerp lerp) {
    const AnimationKey* before = nullptr;
    const AnimationKey* after = nullptr;
    for (const auto& k : keys) {
        if (!(k.*field)) continue;
        if (k.time <= t) before = &k;
        if (k.time >= t && !after) after = &k;
    }
    if (!before && !after) return std::nullopt;
    if (!before) return *(after->*field);
    // Covers a time exactly on a key and two keys sharing one time, where the division below would
    // be by zero. Of two such keys the later in the list wins.
    if (!after || after == before || after->time <= before->time) return *(before->*field);
    float u = (t - before->time) / (after->time - before->time);
    return lerp(*(before->*field), *(after->*field), u);
}
}  // namespace

double Animator::SecondsUntilChange(long frame) const {
    const int chosen = ChooseState();
    if (chosen < 0) return kNeverDue;
    // Not advanced last frame, or its state switched: the clip starts over on the next one.
    if (chosen != current_ || lastFrame_ != frame) return 0;
    const AnimationClip& clip = states[current_].clip;
    const bool ended = !clip.loop && time_ >= clip.length;
    // A keyed clip counts as changing on every frame, so its keys are not searched for still
    // stretches. Without keys, or once a non-looping clip has ended, only events matter.
    if (!clip.keys.empty() && !ended) return 0;
    double soonest = kNeverDue;
    for (const auto& e : clip.events) {
        // An event already passed in a looping clip is due after the wrap: with length 2, time 1.5
        // and an event at 0.5, that is 2 - 1.5 + 0.5 = 1 second.
        if (e.time > time_)
            soonest = std::min<double>(soonest, e.time - time_);
        else if (clip.loop && clip.length > 0 && e.time <= clip.length)
            soonest = std::min<double>(soonest, clip.length - time_ + e.time);
    }
    return soonest;
}

bool Animator::Advance(float seconds, long frame) {
    int chosen = ChooseState();
    // Frame numbers must follow one another without a gap for the clip to go on; Restart() relies
    // on this by storing a number that breaks the sequence.
    bool restarted = lastFrame_ != frame - 1 || chosen != current_;
    lastFrame_ = frame;
    if (chosen < 0) return false;
    if (restarted) {
        current_ = chosen;
        time_ = 0;
    }
    const AnimationClip& clip = states[current_].clip;
    float previous = time_;
    // The first frame of a clip shows time 0, whatever time has passed since the frame before.
    time_ += restarted ? 0 : seconds;
    // Events in (previous, time], plus those at 0 on the first frame of the clip.
    std::vector<std::string> fired;
    // The start is normally left out, so an event lying exactly where one frame ended is not fired
    // again by the next.
    auto collect = [&](float from, float to, bool includeStart) {
        for (const auto& e : clip.events)
            if ((e.time > from || (includeStart && e.time >= from)) && e.time <= to)
                fired.push_back(e.name);
    };
    // A wrap is collected in two parts. With length 1, a step from 0.9 to 1.2 takes events in
    // (0.9, 1], then sets the time to 0.2 and takes those in [0, 0.2].
    if (clip.loop && clip.length > 0 && time_ > clip.length) {
        collect(previous, clip.length, restarted);
        time_ = std::fmod(time_, clip.length);
        collect(0, time_, true);
    } else {
        // Holding the time at the end makes later frames see no progress, so the last events do
        // not repeat.
        if (!clip.loop) time_ = std::min(time_, clip.length);
        if (time_ > previous || restarted) collect(previous, time_, restarted);
    }
    Object& o = object();
    auto lerp3 = [](Vec3 a, Vec3 b, float u) { return a + (b - a) * u; };
    auto lerpC = [](Color a, Color b, float u) {
        return Color{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
                     a.a + (b.a - a.a) * u};
    };
    if (auto s = Sample<Vec3>(clip.keys, time_, &AnimationKey::scale, lerp3)) o.localScale = *s;
    if (auto c = Sample<Color>(clip.keys, time_, &AnimationKey::color, lerpC))
        for (auto& component : o.components())
            if (Graphic* g = component->AsGraphic()) {
                g->color = *c;
                // Only the first graphic among the components takes the colour.
                break;
            }
    // Handlers run last because they may do anything to the object, including destroying it. The
    // guard is tested before each access, and the component count is read afresh each time in case
    // a handler adds or removes some.
    ObjectRef guard(&o);
    for (const auto& name : fired) {
        for (std::size_t i = 0; guard && i < o.components().size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(o.components()[i].get()))
                b->AnimationEvent(name);
    }
    return !fired.empty();
}

// ---------------------------------------------------------------- TriggerBox

Rect TriggerBox::WorldBox() const {
    const Object& o = object();
    Vec3 p = o.position();
    Vec3 s = o.lossyScale();
    // Both sides must be positive for the box's own size to count; if either is 0, the object's
    // whole size is used instead.
    Vec2 box = (size.x > 0 && size.y > 0) ? size : o.size;
    // A mirrored object has a negative scale, which must not turn into a negative width or height.
    float w = box.x * std::abs(s.x), h = box.y * std::abs(s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

}  // namespace engine

// ---------------------------------------------------------------- drawing

namespace engine {
namespace {
DrawCommand SpriteCommand(const std::string& sprite) {
    DrawCommand d;
    d.sprite = sprite;
    return d;
}

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
}  // namespace

void Image::AddDrawing(const DrawPlace& place, std::vector<DrawCommand>& out) {
    Rect r = place.rect;
    // Narrowed before the effects are built, so shadow and outline follow the part shown. The left
    // edge stays put: 0.25 of a width of 80 draws 20.
    if (type == Type::Filled) r.w *= std::clamp(fillAmount, 0.f, 1.f);
    if (const Shadow* shadow = place.shadow) {
        DrawCommand s = SpriteCommand(sprite);
        // The image's own alpha fades its effects too: 0.5 on the image and 0.5 from the groups
        // leave a quarter of the effect's alpha.
        s.color = Faded(shadow->effectColor, place.alpha * color.a);
        s.rect = {r.x + shadow->offset.x, r.y + shadow->offset.y, r.w, r.h};
        s.rotation = place.rotation;
        out.push_back(std::move(s));
    }
    if (const Outline* outline = place.outline) {
        // The sprite again behind, grown by the distance on every side.
        const float grow = outline->distance;
        DrawCommand e = SpriteCommand(sprite);
        e.color = Faded(outline->effectColor, place.alpha * color.a);
        e.rect = {r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow};
        e.rotation = place.rotation;
        out.push_back(std::move(e));
    }
    DrawCommand d = SpriteCommand(sprite);
    d.color = Faded(color, place.alpha);
    d.rect = r;
    d.rotation = place.rotation;
    out.push_back(std::move(d));
}

// Adds a single command; the shadow and outline in `place` are not used for this kind.
void RawImage::AddDrawing(const DrawPlace& place, std::vector<DrawCommand>& out) {
    DrawCommand d = SpriteCommand(texture);
    d.color = Faded(color, place.alpha);
    d.rect = place.rect;
    d.rotation = place.rotation;
    out.push_back(std::move(d));
}

void Label::AddDrawing(const DrawPlace& place, std::vector<DrawCommand>& out) {
    if (text.empty()) return;
    // Lines are measured with the unscaled style against the object's own size; the scale is
    // applied only to the font that is drawn, so scaling does not move the line breaks.
    const auto& laidOut = lines();
    FontStyle scaled = style;
    scaled.size *= std::abs(place.scale.y);
    const float lineHeight = scaled.size * 1.25f;
    const Rect& rect = place.rect;
    const float top = rect.y + rect.h / 2 - lineHeight * laidOut.size() / 2;
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        DrawCommand d;
        d.kind = DrawCommand::Kind::Text;
        d.text = text.substr(laidOut[i].start, laidOut[i].length);
        d.style = scaled;
        d.align = align;
        d.rect = {rect.x, top + lineHeight * i, rect.w, lineHeight};
        d.rotation = place.rotation;
        if (const Outline* outline = place.outline) {
            // For text the outline is one copy shifted by the distance on both axes, not a grown
            // shape as for an image.
            DrawCommand sh = d;
            sh.color = Faded(outline->effectColor, place.alpha);
            sh.rect.x += outline->distance;
            sh.rect.y += outline->distance;
            out.push_back(sh);
        }
        if (const Shadow* shadow = place.shadow) {
            DrawCommand sh = d;
            sh.color = Faded(shadow->effectColor, place.alpha);
            sh.rect.x += shadow->offset.x;
            sh.rect.y += shadow->offset.y;
            out.push_back(sh);
        }
        // The text's own command is finished and moved out last, since both effects copy from it
        // and have to lie behind it.
        d.color = Faded(color, place.alpha);
        out.push_back(std::move(d));
    }
}

}  // namespace engine
