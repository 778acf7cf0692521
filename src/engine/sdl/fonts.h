#pragma once
// Fonts through SDL_ttf, opened per pixel size so text stays sharp at any window size, and the
// rendered lines they make, kept in bounded least-recently-used caches.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "engine/sdl/compose.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// The Arabic faces have no Latin letters: those come from the Latin faces, run by run.
enum class FontFace { Regular, Bold, Display, Emoji, Latin, LatinBold };

// The face a style asks for: the display face for titles, else the text face, bold or not.
FontFace FaceFor(const FontStyle& style);

// Each open font is a FreeType face with HarfBuzz's copies of its layout tables, about 150 KB,
// so sizes share a few fonts per face: a size not open takes the face's least recently used font
// and sets its size (a glyph cache flush) rather than opening the file once more. Text animated
// by its font size meets a new size every frame.
class FontLibrary {
  public:
    // At most `capacity` fonts open, and at most `sizesPerFace` of any one face.
    explicit FontLibrary(std::filesystem::path folder, size_t capacity = 12,
                         size_t sizesPerFace = 2);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Null when the face's file is missing or unreadable (logged once per face). Arabic faces are
    // set for already shaped display-order text laid left to right.
    TTF_Font* Get(FontFace face, int pixelSize);
    // The file used for `face`, chosen once; empty when none is usable.
    std::filesystem::path PathOf(FontFace face);
    // Since the library was made: fonts opened from their files, and open fonts given another
    // size; what a benchmark weighs the bounds against.
    size_t opens() const { return opens_; }
    size_t resizes() const { return resizes_; }
    size_t openFonts() const { return order_.size(); }

  private:
    struct Entry {
        int key;
        TTF_Font* font;
    };
    class MappedFile;
    // From the file's mapping (made on first use) when `map`, else read through the file.
    TTF_Font* Open(const std::filesystem::path& path, int pixelSize, bool map = true);
    // Gives `face`'s least recently used open font `pixelSize` under `key`; null when the face
    // has room for another font or the size cannot be set (that font is closed then).
    TTF_Font* Resize(FontFace face, int pixelSize, int key);
    void Close(std::list<Entry>::iterator entry);
    std::filesystem::path folder_;
    // Font files mapped into memory once, shared by every size opened from them: FreeType then
    // reads glyphs from memory instead of seeking and reading the file for each one. Outlives
    // the fonts (closed first in the destructor).
    std::map<std::filesystem::path, std::unique_ptr<MappedFile>> mapped_;
    size_t capacity_;
    size_t sizesPerFace_;
    size_t opens_ = 0, resizes_ = 0;
    bool initialised_ = false;
    std::list<Entry> order_;  // most recent first
    std::unordered_map<int, std::list<Entry>::iterator> index_;
    std::set<FontFace> failed_;
    std::map<FontFace, std::filesystem::path> chosen_;
};

// Textures by key, least recently used dropped first once their pixels pass `capacityBytes`, so
// memory stays flat however long lines or large sprites get; the newest is always kept. A null
// texture is kept too, so a line that cannot be rendered is tried (and logged) once rather than
// every frame.
//
// With `largeInUseLookups`, an entry over a quarter of the budget that was asked for (or put in)
// within that many lookups is passed over while anything else can go: one large picture drawn
// every frame would otherwise be pushed out by a run of small newcomers, made again and push
// them all out in turn, so what the cache holds (and costs) would swing with where in that cycle
// it is. Once it is no longer asked for it goes first, as the oldest. Only when nothing but such
// entries and the newest is left does the oldest of them go: the budget still holds.
class TextureCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int baseline = 0;  // text lines: the baseline's row; sprites: the body's corner
        int originX = 0;   // sprites: the body's corner in the texture
        // On a software target, the pixels the canvas copies itself (with or instead of a
        // texture).
        std::shared_ptr<const compose::Picture> picture = nullptr;
        bool drawable() const { return texture || (picture && !picture->empty()); }
    };
    explicit TextureCache(size_t capacityBytes, uint64_t largeInUseLookups = 0)
        : capacity_(capacityBytes), largeInUse_(largeInUseLookups) {}
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const Entry* Find(const std::string& key);
    const Entry& Insert(const std::string& key, Entry entry);
    // Whether `key` is held, without counting as a lookup or moving it up.
    bool Holds(const std::string& key) const { return index_.count(key) != 0; }
    size_t size() const { return index_.size(); }
    size_t bytes() const { return bytes_; }
    size_t capacity() const { return capacity_; }
    // Drops entries as an insertion does until the rest fit (the newest is always kept).
    void SetCapacity(size_t capacityBytes);
    // Lookups that found their entry and that did not, since the cache was made: what a
    // benchmark weighs a smaller capacity against.
    size_t hits() const { return hits_; }
    size_t misses() const { return misses_; }
    void Clear();
    // What an entry counts against the capacity: its pixels and a little bookkeeping.
    static size_t BytesOf(const std::string& key, const Entry& entry) {
        const size_t pixels = static_cast<size_t>(std::max(entry.width, 0)) *
                              static_cast<size_t>(std::max(entry.height, 0)) * 4;
        return (entry.picture ? entry.picture->bytes() : 0) +
               (entry.texture || !entry.picture ? pixels : 0) + key.size() + 64;
    }

  private:
    struct Item {
        std::string key;
        Entry entry;
        size_t bytes = 0;
        uint64_t used = 0;  // the lookup count when it was last asked for or put in
    };
    uint64_t lookups() const { return hits_ + misses_; }
    bool LargeInUse(const Item& item) const {
        return largeInUse_ > 0 && item.bytes > capacity_ / 4 &&
               lookups() - item.used <= largeInUse_;
    }
    void MakeRoom();
    void Drop(std::list<Item>::iterator item);
    size_t capacity_;
    uint64_t largeInUse_;
    size_t bytes_ = 0;
    size_t hits_ = 0, misses_ = 0;
    std::list<Item> order_;  // most recent first
    std::unordered_map<std::string, std::list<Item>::iterator> index_;
};

// One line of display-order text rendered white (coloured later by colour mod), switching to the
// Latin face for runs the Arabic face lacks; `baseline` gets the baseline's row in it. Null when
// nothing could be rendered.
SDL_Surface* RenderLine(FontLibrary& fonts, FontFace face, int pixelSize, std::u16string_view text,
                        int* baseline);
// True when RenderLine draws `c` in `face` with a real glyph: the face has it or, for the Arabic
// faces, the Latin face does. False also when neither can be opened.
bool Covers(FontLibrary& fonts, FontFace face, char32_t c);
// The width in pixels that RenderLine would give; negative when the face cannot be opened.
int LineWidth(FontLibrary& fonts, FontFace face, int pixelSize, std::u16string_view text);

// Measures with the real font at a reference size; falls back to the rough 0.5 em per code unit
// when the face cannot be opened.
class FontMeasurer final : public TextMeasurer {
  public:
    explicit FontMeasurer(FontLibrary& fonts) : fonts_(fonts) {}
    float Width(std::u16string_view text, const FontStyle& style) override;

  private:
    FontLibrary& fonts_;
    ApproximateMeasurer fallback_;
};

}  // namespace engine::sdl
