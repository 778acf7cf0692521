#pragma once
// What the engine asks of a renderer. The hierarchy is drawn parents before children through this
// interface, in canvas units (y down) on a canvas whose size the game sets; the backend scales
// that to its window.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct FontStyle {
    float size = 48;  // line height in canvas units
    bool bold = false;
    bool display = false;  // the display face (titles) rather than the text face
};

class Canvas {
  public:
    virtual ~Canvas() = default;
    // Width and height in canvas units: the area the game lays out and a full redraw covers.
    virtual Vec2 size() const = 0;
    virtual void Clear(Color top, Color bottom) = 0;  // vertical gradient background
    // Sprites by name, from the art the game gave the backend (engine/sprites.h); a name it never
    // added draws nothing. "emoji:<utf-8 text>" draws that emoji picture scaled into the rect.
    // `rotation` is in degrees around the rect's centre.
    virtual void DrawSprite(std::string_view sprite, Rect rect, Color tint, float rotation) = 0;
    // Text already in display order (UTF-16), laid left to right, one line per call, vertically
    // centred in `rect`.
    virtual void DrawText(std::u16string_view text, const FontStyle& style, Color color, Rect rect,
                          TextAlign align, float rotation) = 0;
    virtual void DrawLine(Vec2 from, Vec2 to, float width, Color color) = 0;

    // Partial redraws. A canvas that keeps its picture from one frame to the next (and says so
    // here, until something like a resize throws it away) gets only the changed regions drawn:
    // each under a clip (canvas units; null: none), cleared and drawn again from the bottom up.
    virtual bool KeepsPicture() const { return false; }
    virtual void SetClip(const Rect* /*clip*/) {}

    // A second picture kept apart from the frame: the bottom of the draw list, the commands that
    // stayed the same for a while, already composited. What is drawn between BeginBase and
    // EndBase goes into it (clip and clear work there as on the frame); RestoreBase copies it into
    // the frame under the clip, in place of a clear, and the rest is drawn over it. KeepsBase:
    // it holds what was last drawn into it.
    // Whether a sprite drawn under a clip gives exactly the pixels it gives drawn whole. A scaled
    // copy is sampled from where the clip cuts it, so a changed region must hold such one whole.
    virtual bool ExactUnderClip(std::string_view /*sprite*/, Rect /*rect*/, Color /*tint*/,
                                float /*rotation*/) {
        return true;
    }
    // Where a sprite drawn into `rect` comes out fully opaque whatever lies beneath, in canvas
    // units (empty: nowhere known), so what it hides need not be drawn under it. Exact: every
    // pixel wholly inside it is the sprite's own.
    virtual Rect OpaqueInside(std::string_view /*sprite*/, Rect /*rect*/, Color /*tint*/,
                              float /*rotation*/) {
        return {};
    }
    // Clips to piece `piece` (0 to 3) of `region` (null: the whole canvas) less `hole`, in whole
    // pixels: together the pieces hold each pixel of the region not wholly inside the hole once.
    // False, with the clip as it was, for an empty piece. A canvas that cannot cut gives the
    // whole region as piece 0.
    virtual bool ClipAround(const Rect* region, const Rect& /*hole*/, int piece) {
        if (piece != 0) return false;
        SetClip(region);
        return true;
    }
    // The same round two holes, pieces 0 to 15: each piece round `first` cut round `second`.
    virtual bool ClipAroundBoth(const Rect* region, const Rect& first, const Rect& /*second*/,
                                int piece) {
        if (piece % 4 != 0) return false;
        return ClipAround(region, first, piece / 4);
    }
    // Clear as under the clip `region` (null: none), which the caller has set, save what lies
    // wholly inside `hole`: the caller covers that with opaque drawing before the frame is shown.
    // A canvas that cannot leave it out clears it too.
    virtual void ClearAround(Color top, Color bottom, const Rect* /*region*/,
                             const Rect& /*hole*/) {
        Clear(top, bottom);
    }
    virtual bool HasBase() const { return false; }
    virtual bool KeepsBase() const { return false; }
    virtual void BeginBase() {}
    // BeginBase when the base is drawn whole and the whole frame is drawn over it next: a canvas
    // may draw the base straight into the frame and copy it apart only where the frame is drawn
    // over later.
    virtual void BeginWholeBase() { BeginBase(); }
    virtual void EndBase() {}
    virtual void RestoreBase() {}
    // RestoreBase under the clip `region` (null: none), which the caller has set, save what lies
    // wholly inside `hole`: the caller covers that with opaque drawing before the frame is shown.
    virtual void RestoreBaseAround(const Rect* /*region*/, const Rect& /*hole*/) { RestoreBase(); }
};

// Passes every call on to another canvas: the base of canvases that wrap or watch one, so a call
// added to Canvas is passed on by all of them (one left out would quietly fall back to the
// default, such as drawing what an opaque cover hides).
class PassingCanvas : public Canvas {
  public:
    Vec2 size() const override { return inner().size(); }
    void Clear(Color top, Color bottom) override { inner().Clear(top, bottom); }
    void DrawSprite(std::string_view sprite, Rect rect, Color tint, float rotation) override {
        inner().DrawSprite(sprite, rect, tint, rotation);
    }
    void DrawText(std::u16string_view text, const FontStyle& style, Color color, Rect rect,
                  TextAlign align, float rotation) override {
        inner().DrawText(text, style, color, rect, align, rotation);
    }
    void DrawLine(Vec2 from, Vec2 to, float width, Color color) override {
        inner().DrawLine(from, to, width, color);
    }
    bool KeepsPicture() const override { return inner().KeepsPicture(); }
    void SetClip(const Rect* clip) override { inner().SetClip(clip); }
    bool ExactUnderClip(std::string_view sprite, Rect rect, Color tint, float rotation) override {
        return inner().ExactUnderClip(sprite, rect, tint, rotation);
    }
    Rect OpaqueInside(std::string_view sprite, Rect rect, Color tint, float rotation) override {
        return inner().OpaqueInside(sprite, rect, tint, rotation);
    }
    bool ClipAround(const Rect* region, const Rect& hole, int piece) override {
        return inner().ClipAround(region, hole, piece);
    }
    bool ClipAroundBoth(const Rect* region, const Rect& first, const Rect& second,
                        int piece) override {
        return inner().ClipAroundBoth(region, first, second, piece);
    }
    void ClearAround(Color top, Color bottom, const Rect* region, const Rect& hole) override {
        inner().ClearAround(top, bottom, region, hole);
    }
    bool HasBase() const override { return inner().HasBase(); }
    bool KeepsBase() const override { return inner().KeepsBase(); }
    void BeginBase() override { inner().BeginBase(); }
    void BeginWholeBase() override { inner().BeginWholeBase(); }
    void EndBase() override { inner().EndBase(); }
    void RestoreBase() override { inner().RestoreBase(); }
    void RestoreBaseAround(const Rect* region, const Rect& hole) override {
        inner().RestoreBaseAround(region, hole);
    }

  protected:
    virtual Canvas& inner() const = 0;
};

// Width of a single line of display text, for wrapping; the SDL backend measures with the real
// font.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual float Width(std::u16string_view text, const FontStyle& style) = 0;
};

// A rough measurer for headless worlds with no font loaded: every code unit is 0.5 em wide.
class ApproximateMeasurer final : public TextMeasurer {
  public:
    float Width(std::u16string_view text, const FontStyle& style) override {
        return static_cast<float>(text.size()) * style.size * 0.5f;
    }
};

// Remembers the widths another measurer gave: wrapping and balancing text measure the same
// stretches again and again, and changed regions ask for every text drawn. Bounded by bytes in
// two halves: widths asked since the half filled, and those of the half before, which answer too
// and move back when asked. When the newer half is full the older is dropped, so the texts of
// levels long gone (their words, every score counted up) go and the ones on screen stay; with one
// table that starts over only when full, memory grew over a whole session before it fell.
class CachedMeasurer final : public TextMeasurer {
  public:
    explicit CachedMeasurer(TextMeasurer* inner, std::size_t capacityBytes = 128u << 10)
        : inner_(inner), capacity_(capacityBytes) {}
    void SetInner(TextMeasurer* inner) {
        inner_ = inner;
        Clear();
    }
    TextMeasurer* inner() const { return inner_; }
    float Width(std::u16string_view text, const FontStyle& style) override;
    std::size_t bytes() const { return bytes_ + olderBytes_; }
    std::size_t size() const { return widths_.size() + older_.size(); }
    // Widths asked of the measurer it wraps, since it was made.
    std::size_t measured() const { return measured_; }
    void Clear() {
        widths_.clear();
        older_.clear();
        bytes_ = olderBytes_ = 0;
    }

  private:
    TextMeasurer* inner_;
    std::size_t capacity_;
    std::size_t bytes_ = 0, olderBytes_ = 0;
    std::size_t measured_ = 0;
    std::unordered_map<std::u16string, float> widths_, older_;
};

}  // namespace engine
