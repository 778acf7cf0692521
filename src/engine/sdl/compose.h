#pragma once
// Our own drawing onto ARGB8888 pixels, for software targets.
//
// SDL's software renderer sends every tinted or blended copy through a per-pixel blitter that
// costs the same for a transparent pixel as for an opaque one. Here a picture knows, row by row,
// which runs are fully transparent (skipped), fully opaque (copied with memcpy, or multiplied by
// the tint) and in between (blended), so the usual sprite with a clear margin and a solid middle
// costs little more than a copy.
//
// Every pixel comes out exactly as SDL 2's software renderer makes it (the same integer
// formulas), so a frame drawn here and one drawn by SDL are byte for byte the same, and the two
// can be mixed in one frame. Clipping follows SDL_BlitSurface and SDL_FillRect: a clip rect
// intersected with the target's bounds; a copy's part is cut to the picture the same way.
//
// Straight (not premultiplied) alpha, ARGB8888 as a 32-bit word: A in the top byte, B in the low.
// An XRGB8888 target works too: its colour bytes are SDL's, its top byte is left undefined.
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::sdl::compose {

// Pixels to draw on: not owned.
struct Target {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // bytes from one row to the next, as SDL's

    // The pixels of an ARGB8888 surface, or of an XRGB8888 one (a window's, often: its colours
    // come out as SDL's, its unused top byte need not); an empty target (nothing is drawn) for any
    // other format. The surface must not need locking.
    static Target Of(SDL_Surface* surface);
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                           static_cast<ptrdiff_t>(y) * pitch);
    }
    bool empty() const { return !pixels || width <= 0 || height <= 0; }
};

// How a pixel is put down, as SDL_BlendMode.
enum class Blend {
    None,   // the (modulated) source replaces the target, alpha too
    Blend,  // source over: SDL_BLENDMODE_BLEND
};

// Colour and alpha modulation (SDL's colour mod and alpha mod); 255s leave the picture as it is.
struct Modulation {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    // Blended by SDL's generic formula even with all four at 255, as SDL blends the triangles
    // of a textured mesh; its plain blit of an unmodulated picture rounds edges a little apart.
    bool generic = false;
    static Modulation Of(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }
    bool none() const { return !generic && (r & g & b & a) == 255; }
};

// An ARGB8888 picture with its rows' runs of transparent, opaque and in-between pixels, found
// once when it is made.
class Picture {
  public:
    enum class Coverage : uint8_t { Opaque, Mixed };
    // A run of pixels [begin, end) of one row; the gaps between runs are fully transparent.
    struct Run {
        int32_t begin = 0, end = 0;
        Coverage coverage = Coverage::Opaque;
    };

    Picture() = default;
    // `argb` holds width * height pixels, row after row. Mismatched sizes give an empty picture.
    Picture(int width, int height, std::vector<uint32_t> argb);
    // From straight RGBA bytes (R first in memory), `pitch` bytes a row.
    static Picture FromRgba(const uint8_t* rgba, int width, int height, int pitch);
    // From any surface SDL can convert to ARGB8888; empty when it cannot.
    static Picture FromSurface(SDL_Surface* surface);

    // For a picture made again for each draw: gives up its pixels' buffer to be filled anew,
    // leaving it empty, and takes it back with the picture's new size. Its buffers are kept.
    std::vector<uint32_t> TakePixels();
    void Refill(int width, int height, std::vector<uint32_t> argb);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    std::span<const Run> Runs(int y) const {
        return {runs_.data() + rowRuns_[y], runs_.data() + rowRuns_[y + 1]};
    }
    // What it holds in memory, runs included.
    size_t bytes() const {
        return pixels_.size() * sizeof(uint32_t) + runs_.size() * sizeof(Run) +
               rowRuns_.size() * sizeof(uint32_t);
    }

  private:
    void FindRuns(bool trim = true);
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<Run> runs_;
    std::vector<uint32_t> rowRuns_;  // row y's runs are [rowRuns_[y], rowRuns_[y + 1])
};

// Fills `rect` with `colour` where it falls inside `clip` and the target: SDL_FillRect for
// Blend::None, SDL's blended fill (SDL_RenderFillRect with SDL_BLENDMODE_BLEND) for Blend::Blend.
void Fill(const Target& target, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color colour,
          Blend blend);

// Copies `part` of `picture` (null: all of it) unscaled with its top left corner at (x, y),
// modulated, where it falls inside `clip` and the target: SDL_BlitSurface of an ARGB8888 surface
// with that colour mod, alpha mod and blend mode.
void Copy(const Target& target, const SDL_Rect& clip, const Picture& picture, const SDL_Rect* part,
          int x, int y, Modulation modulation, Blend blend);

// Copies the pixels of `rect` from `from` to the same place in `to` (the two the same size).
void CopyRect(const Target& to, const Target& from, const SDL_Rect& rect);

// For tests: which inner loops to run. Fastest: what this machine is given (AVX2 where it has
// it); Baseline: what every machine of its kind has (SSE2 on x86-64); Portable: the generic
// vectors other machines (the browser's WebAssembly, ARM) run.
enum class Loops { Fastest, Baseline, Portable };
void UseLoops(Loops loops);

// x / 255 rounded down, for x <= 255 * 255, without a division: what the blend loops use.
constexpr uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

}  // namespace engine::sdl::compose
