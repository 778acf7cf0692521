#include "engine/sdl/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#if (defined(__unix__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#define BEXANI_MAP_FONTS 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "text/utf.h"

namespace engine::sdl {
namespace {

constexpr int kReferencePixels = 100;
constexpr int kEmojiPointSize = 109;  // Noto Color Emoji has one bitmap strike, 136 x 128

// Candidate files per face, best first. The text arrives as presentation forms, so an Arabic face
// must have them: Noto Kufi has none, and titles then use the next face that does.
std::vector<const char*> FilesOf(FontFace face) {
    switch (face) {
        case FontFace::Regular:
            return {"NotoSansArabic-Regular.ttf", "NotoNaskhArabic-Regular.ttf"};
        case FontFace::Bold:
            return {"NotoSansArabic-Bold.ttf", "NotoNaskhArabic-Bold.ttf"};
        case FontFace::Display:
            return {"NotoKufiArabic-Bold.ttf", "NotoNaskhArabic-Bold.ttf",
                    "NotoSansArabic-Bold.ttf"};
        case FontFace::Emoji:
            return {"NotoColorEmoji.ttf"};
        case FontFace::Latin:
            return {"NotoSans-Regular.ttf"};
        case FontFace::LatinBold:
            return {"NotoSans-Bold.ttf"};
    }
    return {};
}

constexpr Uint32 kMeemInitial = 0xFEE3;

bool IsArabicFace(FontFace face) {
    return face == FontFace::Regular || face == FontFace::Bold || face == FontFace::Display;
}

FontFace LatinFor(FontFace face) {
    return face == FontFace::Regular ? FontFace::Latin : FontFace::LatinBold;
}

struct Run {
    TTF_Font* font;
    std::string utf8;
};

// Splits `text` into runs of one font each: the face's own where it has the glyph (or where the
// Latin face lacks it too), the Latin face elsewhere. Characters both have stay in the current run.
std::vector<Run> SplitRuns(FontLibrary& fonts, FontFace face, int pixelSize,
                           std::u16string_view text) {
    std::vector<Run> runs;
    TTF_Font* primary = fonts.Get(face, pixelSize);
    if (!primary) return runs;
    TTF_Font* latin = nullptr;
    bool latinTried = false;
    TTF_Font* current = primary;
    size_t start = 0;
    auto flush = [&](size_t end) {
        if (end > start)
            runs.push_back({current, text::Utf16ToUtf8(text.substr(start, end - start))});
        start = end;
    };
    for (size_t i = 0; i < text.size();) {
        char32_t c = text[i];
        size_t length = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            length = 2;
        }
        TTF_Font* want = current;
        if (!TTF_GlyphIsProvided32(current, c)) {
            TTF_Font* other = current == primary ? nullptr : primary;
            if (!other) {
                if (!latinTried) latin = fonts.Get(LatinFor(face), pixelSize);
                latinTried = true;
                other = latin;
            }
            if (other && TTF_GlyphIsProvided32(other, c)) want = other;
        }
        if (want != current) {
            flush(i);
            current = want;
        }
        i += length;
    }
    flush(text.size());
    return runs;
}

}  // namespace

FontFace FaceFor(const FontStyle& style) {
    if (style.display) return FontFace::Display;
    return style.bold ? FontFace::Bold : FontFace::Regular;
}

// A read-only mapping of a whole file; empty when the platform has none or the file cannot be
// mapped, and the font is then read through the file as before.
class FontLibrary::MappedFile {
  public:
    explicit MappedFile(const std::filesystem::path& path) {
#ifdef BEXANI_MAP_FONTS
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* at =
                ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                data_ = at;
                size_ = static_cast<size_t>(info.st_size);
            }
        }
        ::close(fd);
#else
        (void)path;
#endif
    }
    ~MappedFile() {
#ifdef BEXANI_MAP_FONTS
        if (data_) ::munmap(data_, size_);
#endif
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const void* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

TTF_Font* FontLibrary::Open(const std::filesystem::path& path, int pixelSize, bool map) {
    if (!map) return TTF_OpenFont(path.c_str(), pixelSize);
    auto& file = mapped_[path];
    if (!file) file = std::make_unique<MappedFile>(path);
    if (file->data() && file->size() <= static_cast<size_t>(INT32_MAX))
        if (SDL_RWops* memory = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size())))
            return TTF_OpenFontRW(memory, 1, pixelSize);
    return TTF_OpenFont(path.c_str(), pixelSize);
}

FontLibrary::FontLibrary(std::filesystem::path folder, size_t capacity, size_t sizesPerFace)
    : folder_(std::move(folder)),
      capacity_(std::max<size_t>(capacity, 1)),
      sizesPerFace_(std::max<size_t>(sizesPerFace, 1)) {
    if (TTF_Init() == 0)
        initialised_ = true;
    else
        Log(std::string("text: cannot start SDL_ttf: ") + TTF_GetError() + "; no text is drawn");
}

FontLibrary::~FontLibrary() {
    for (auto& entry : order_) TTF_CloseFont(entry.font);
    if (initialised_) TTF_Quit();
}

std::filesystem::path FontLibrary::PathOf(FontFace face) {
    if (auto found = chosen_.find(face); found != chosen_.end()) return found->second;
    std::string skipped;
    for (const char* name : FilesOf(face)) {
        std::filesystem::path path = folder_ / name;
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(path, ignored)) {
            skipped.append(" ").append(name).append(" (missing)");
            continue;
        }
        if (IsArabicFace(face)) {
            TTF_Font* probe = Open(path, 16);
            bool usable = probe && TTF_GlyphIsProvided32(probe, kMeemInitial);
            if (probe) TTF_CloseFont(probe);
            if (!usable) {
                mapped_.erase(path);
                skipped.append(" ").append(name);
                skipped.append(probe ? " (no presentation forms)" : " (unreadable)");
                continue;
            }
        }
        if (!skipped.empty()) {
            skipped.append("; using ").append(path.string());
            Log("text: skipped" + skipped);
        }
        chosen_[face] = path;
        return path;
    }
    skipped.append("; text in that face is not drawn");
    Log("text: no usable font in " + folder_.string() + ":" + skipped);
    chosen_[face] = std::filesystem::path();
    return {};
}

TTF_Font* FontLibrary::Get(FontFace face, int pixelSize) {
    if (!initialised_ || pixelSize <= 0 || failed_.count(face)) return nullptr;
    if (face == FontFace::Emoji) pixelSize = kEmojiPointSize;
    int key = static_cast<int>(face) << 16 | (pixelSize & 0xffff);
    if (auto found = index_.find(key); found != index_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        // SDL_ttf keeps up to 256 drawn glyphs in each font, and an emoji's is a colour bitmap of
        // about 70 KB: 4 MB after 36 levels, beside the canvas's own cache of drawn emoji, which
        // asks for this font only to draw one it lacks. Setting the size clears them.
        if (face == FontFace::Emoji) TTF_SetFontSize(found->second->font, pixelSize);
        return found->second->font;
    }
    if (TTF_Font* resized = Resize(face, pixelSize, key)) return resized;
    std::filesystem::path path = PathOf(face);
    if (path.empty()) {
        failed_.insert(face);
        return nullptr;
    }
    // The emoji file is 11 MB, and its pages a mapping touched stayed resident, growing with
    // every emoji met. It is read only for an emoji the canvas has not drawn yet, so through the
    // file.
    TTF_Font* font = Open(path, pixelSize, face != FontFace::Emoji);
    if (!font) {
        failed_.insert(face);
        Log("text: cannot open " + path.string() + " (" + TTF_GetError() +
            "); text in that face is not drawn");
        return nullptr;
    }
    if (IsArabicFace(face)) {
        // The text arrives shaped, in display order: keep HarfBuzz from reordering it, but tell it
        // the script so marks sit on their letters.
        TTF_SetFontScriptName(font, "Arab");
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    ++opens_;
    order_.push_front({key, font});
    index_[key] = order_.begin();
    while (order_.size() > capacity_) Close(std::prev(order_.end()));
    return font;
}

TTF_Font* FontLibrary::Resize(FontFace face, int pixelSize, int key) {
    // The emoji face is always asked at its one bitmap strike's size, so it never takes this.
    const int faceBits = key >> 16;
    size_t ofFace = 0;
    auto oldest = order_.end();
    for (auto it = order_.begin(); it != order_.end(); ++it)
        if (it->key >> 16 == faceBits) {
            ++ofFace;
            oldest = it;
        }
    if (ofFace < sizesPerFace_ || oldest == order_.end()) return nullptr;
    if (TTF_SetFontSize(oldest->font, pixelSize) != 0) {
        Log("text: cannot set a font of face " + std::to_string(static_cast<int>(face)) + " to " +
            std::to_string(pixelSize) + " px (" + TTF_GetError() + "); opening it anew");
        Close(oldest);
        return nullptr;
    }
    ++resizes_;
    index_.erase(oldest->key);
    oldest->key = key;
    index_[key] = oldest;
    order_.splice(order_.begin(), order_, oldest);
    return oldest->font;
}

void FontLibrary::Close(std::list<Entry>::iterator entry) {
    TTF_CloseFont(entry->font);
    index_.erase(entry->key);
    order_.erase(entry);
}

const TextureCache::Entry* TextureCache::Find(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) {
        ++misses_;
        return nullptr;
    }
    ++hits_;
    found->second->used = lookups();
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->entry;
}

const TextureCache::Entry& TextureCache::Insert(const std::string& key, Entry entry) {
    if (auto found = index_.find(key); found != index_.end()) Drop(found->second);
    const size_t bytes = BytesOf(key, entry);
    order_.push_front({key, std::move(entry), bytes, lookups()});
    index_[key] = order_.begin();
    bytes_ += bytes;
    MakeRoom();
    return order_.front().entry;
}

void TextureCache::SetCapacity(size_t capacityBytes) {
    capacity_ = capacityBytes;
    MakeRoom();
}

void TextureCache::MakeRoom() {
    while (bytes_ > capacity_ && order_.size() > 1) {
        // The oldest that may go; large ones in use are few (each is over a quarter of the
        // budget), so this looks at a handful at most.
        const auto newest = order_.begin();
        auto victim = std::prev(order_.end());
        for (auto it = victim; it != newest; --it)
            if (!LargeInUse(*it)) {
                victim = it;
                break;
            }
        Drop(victim);
    }
}

void TextureCache::Drop(std::list<Item>::iterator item) {
    if (item->entry.texture) SDL_DestroyTexture(item->entry.texture);
    bytes_ -= item->bytes;
    index_.erase(item->key);
    order_.erase(item);
}

void TextureCache::Clear() {
    for (auto& item : order_)
        if (item.entry.texture) SDL_DestroyTexture(item.entry.texture);
    order_.clear();
    index_.clear();
    bytes_ = 0;
}

SDL_Surface* RenderLine(FontLibrary& fonts, FontFace face, int pixelSize, std::u16string_view text,
                        int* baseline) {
    const SDL_Color white{255, 255, 255, 255};
    std::vector<Run> runs = SplitRuns(fonts, face, pixelSize, text);
    if (runs.empty()) return nullptr;
    if (runs.size() == 1) {
        if (baseline) *baseline = TTF_FontAscent(runs[0].font);
        return TTF_RenderUTF8_Blended(runs[0].font, runs[0].utf8.c_str(), white);
    }
    // Several faces: render each run and set them side by side on a shared baseline.
    std::vector<SDL_Surface*> parts;
    int width = 0, above = 0, below = 0;
    for (const Run& run : runs) {
        SDL_Surface* part = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white);
        parts.push_back(part);
        if (!part) continue;
        int ascent = TTF_FontAscent(run.font);
        width += part->w;
        above = std::max(above, ascent);
        below = std::max(below, part->h - ascent);
    }
    SDL_Surface* line = nullptr;
    if (width > 0 && above + below > 0)
        line =
            SDL_CreateRGBSurfaceWithFormat(0, width, above + below, 32, SDL_PIXELFORMAT_ARGB8888);
    if (line) {
        SDL_FillRect(line, nullptr, SDL_MapRGBA(line->format, 255, 255, 255, 0));
        int x = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i]) continue;
            SDL_SetSurfaceBlendMode(parts[i], SDL_BLENDMODE_NONE);
            SDL_Rect at{x, above - TTF_FontAscent(runs[i].font), parts[i]->w, parts[i]->h};
            SDL_BlitSurface(parts[i], nullptr, line, &at);
            x += parts[i]->w;
        }
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
        if (baseline) *baseline = above;
    }
    for (SDL_Surface* part : parts)
        if (part) SDL_FreeSurface(part);
    return line;
}

bool Covers(FontLibrary& fonts, FontFace face, char32_t c) {
    if (TTF_Font* own = fonts.Get(face, kReferencePixels); own && TTF_GlyphIsProvided32(own, c))
        return true;
    if (!IsArabicFace(face)) return false;
    TTF_Font* latin = fonts.Get(LatinFor(face), kReferencePixels);
    return latin && TTF_GlyphIsProvided32(latin, c);
}

int LineWidth(FontLibrary& fonts, FontFace face, int pixelSize, std::u16string_view text) {
    std::vector<Run> runs = SplitRuns(fonts, face, pixelSize, text);
    if (runs.empty()) return -1;
    int total = 0;
    for (const Run& run : runs) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h) != 0) return -1;
        total += w;
    }
    return total;
}

float FontMeasurer::Width(std::u16string_view text, const FontStyle& style) {
    if (text.empty() || !std::isfinite(style.size) || style.size <= 0) return 0;
    int w = LineWidth(fonts_, FaceFor(style), kReferencePixels, text);
    if (w < 0) return fallback_.Width(text, style);
    return static_cast<float>(w) * style.size / kReferencePixels;
}

}  // namespace engine::sdl
