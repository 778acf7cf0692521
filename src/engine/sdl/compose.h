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
#include <list>
#include <memory>
#include <span>
#include <unordered_map>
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
    // What it holds in memory, runs included: what its buffers took, not only what they use, so
    // a cache bounded by these bytes is bounded in memory.
    size_t bytes() const {
        return pixels_.capacity() * sizeof(uint32_t) + runs_.capacity() * sizeof(Run) +
               rowRuns_.capacity() * sizeof(uint32_t);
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

// A picture with one modulation applied and premultiplied by its alpha, worked out once as SDL's
// generic blitter works it out on every copy. A copy of it is then one multiply-add a channel
// where it is translucent, a plain copy where it is opaque, and nothing where it is clear. Only
// the pixels that are not clear are kept (a text line is mostly clear), with the few clear ones
// between runs close together (kept as zeros, so the runs blend as one), and under a fade not
// the picture's long opaque runs either: one alpha for them all, they blend from the picture
// about as fast, and a faded panel is mostly opaque middle.
class Tinted {
  public:
    Tinted() = default;
    // The generic formula's pixels even for a modulation of 255s (as with `generic` set).
    Tinted(const Picture& picture, Modulation modulation);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // The premultiplied pixel at (x, y) where it is kept; 0 where it is clear or left to the
    // picture.
    uint32_t At(int x, int y) const;
    size_t bytes() const {
        return pixels_.size() * sizeof(uint32_t) + runs_.size() * sizeof(Run) +
               rowRuns_.size() * sizeof(uint32_t);
    }

  private:
    friend void Copy(const Target&, const SDL_Rect&, const Tinted&, const Picture&, const SDL_Rect*,
                     int, int);
    enum class Kind : uint8_t {
        Opaque,  // kept, copied as they are
        Mixed,   // kept, blended
        Faded,   // opaque in the picture under a fade: blended from it
    };
    struct Run {
        int32_t begin = 0, end = 0;
        uint32_t offset = 0;  // where pixel `begin` is in pixels_
        Kind kind = Kind::Opaque;
    };
    int width_ = 0, height_ = 0;
    Modulation modulation_;
    std::vector<uint32_t> pixels_;   // the kept runs' pixels, one after another
    std::vector<Run> runs_;          // as a picture's: the gaps are clear
    std::vector<uint32_t> rowRuns_;  // row y's runs are [rowRuns_[y], rowRuns_[y + 1])
};

// As Copy of `picture`, the one `tinted` was made from, with its modulation and Blend::Blend.
// Nothing is drawn for a picture of another size.
void Copy(const Target& target, const SDL_Rect& clip, const Tinted& tinted, const Picture& picture,
          const SDL_Rect* part, int x, int y);

// Tinted pictures for what is copied again and again in one modulation (a text line in its
// colour, a tile in its tint), made on the third sighting of a picture in a modulation, so a
// fade, whose alpha changes every frame, makes none. Bounded by bytes. A full cache makes room
// only from pictures not copied for a while, so when a screen copies more than fits, what is in
// stays and the rest is blended as it comes, rather than each pushing out the next.
class TintCache {
  public:
    explicit TintCache(size_t capacityBytes) : capacity_(capacityBytes) {}
    // `picture` in `modulation`, or null: not seen often enough yet, or no room. An entry whose
    // picture has gone is never given for another picture made where it was.
    const Tinted* Find(const std::shared_ptr<const Picture>& picture, Modulation modulation);
    size_t bytes() const { return bytes_; }
    size_t capacity() const { return capacity_; }
    size_t size() const { return index_.size(); }
    // Lookups answered with a tinted picture and not, since the cache was made.
    size_t hits() const { return hits_; }
    size_t misses() const { return lookups_ - hits_; }
    void Clear();
    // Lookups after which an entry not asked for may be dropped for a newcomer.
    static constexpr uint64_t kIdleLookups = 1024;

  private:
    struct Key {
        const Picture* picture;
        uint32_t modulation;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.picture) ^ (static_cast<size_t>(k.modulation) * 31);
        }
    };
    struct Item {
        Key key;
        std::weak_ptr<const Picture> source;
        Tinted tinted;
        uint64_t lastUsed = 0;
    };
    // Drops entries whose picture has gone, then idle ones, oldest first, until `bytes` fit.
    bool MakeRoom(size_t bytes);
    void Drop(std::list<Item>::iterator item);
    size_t capacity_;
    size_t bytes_ = 0;
    uint64_t lookups_ = 0;
    size_t hits_ = 0;
    std::list<Item> order_;  // most recently used first
    std::unordered_map<Key, std::list<Item>::iterator, KeyHash> index_;
    std::unordered_map<Key, int, KeyHash> sightings_;
};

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
