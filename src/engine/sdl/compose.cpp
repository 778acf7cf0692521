#include "engine/sdl/compose.h"

#include <algorithm>
#include <cstring>

#include "engine/sdl/compose_kernels.h"

namespace engine::sdl::compose {
namespace baseline {
#include "engine/sdl/compose_loops.h"
}  // namespace baseline
namespace portable {
#define BEXANI_COMPOSE_PORTABLE
#include "engine/sdl/compose_loops.h"
#undef BEXANI_COMPOSE_PORTABLE
}  // namespace portable
namespace {

constexpr uint32_t Mul255(uint32_t a, uint32_t b) { return Div255(a * b); }
constexpr uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

Loops chosenLoops = Loops::Fastest;

const Kernels& Chosen() {
    static const Kernels baseline = baseline::TheseKernels(), portable = portable::TheseKernels();
#if defined(BEXANI_COMPOSE_AVX2)
    static const Kernels fastest = __builtin_cpu_supports("avx2") ? Avx2Kernels() : baseline;
#else
    static const Kernels& fastest = baseline;
#endif
    switch (chosenLoops) {
        case Loops::Baseline:
            return baseline;
        case Loops::Portable:
            return portable;
        case Loops::Fastest:
            break;
    }
    return fastest;
}

// The clip as SDL keeps it on a surface: inside the target, or empty.
// Runs at most this many clear pixels apart are blended as one span (see Copy), and a tinted
// picture keeps the clear pixels between runs at most kKeptGap apart (each costs 4 bytes); an
// opaque run at least kLongOpaqueRun long keeps the cheaper loop of its own.
constexpr int kShortGap = 32;
constexpr int kKeptGap = 16;
constexpr int kLongOpaqueRun = 32;

bool ClipIn(const Target& target, const SDL_Rect& clip, SDL_Rect* out) {
    if (target.empty()) return false;
    const SDL_Rect bounds{0, 0, target.width, target.height};
    return SDL_IntersectRect(&clip, &bounds, out) == SDL_TRUE;
}

}  // namespace

void UseLoops(Loops loops) { chosenLoops = loops; }

Target Target::Of(SDL_Surface* surface) {
    if (!surface || !surface->pixels || !surface->format ||
        (surface->format->format != SDL_PIXELFORMAT_ARGB8888 &&
         surface->format->format != SDL_PIXELFORMAT_XRGB8888))
        return {};
    return {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

Picture::Picture(int width, int height, std::vector<uint32_t> argb) {
    if (width <= 0 || height <= 0 ||
        argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    width_ = width;
    height_ = height;
    pixels_ = std::move(argb);
    pixels_.shrink_to_fit();  // a kept picture: a buffer grown row by row holds up to twice over
    FindRuns();
}

Picture Picture::FromRgba(const uint8_t* rgba, int width, int height, int pitch) {
    if (!rgba || width <= 0 || height <= 0 || pitch < width * 4) return {};
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* out = argb.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, in += 4) out[x] = Pack(in[3], in[0], in[1], in[2]);
    }
    return Picture(width, height, std::move(argb));
}

Picture Picture::FromSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return {};
    SDL_Surface* converted = nullptr;
    SDL_Surface* from = surface;
    if (!surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return {};
        from = converted;
    }
    Picture out;
    if (SDL_LockSurface(from) == 0) {
        std::vector<uint32_t> argb(static_cast<size_t>(from->w) * from->h);
        for (int y = 0; y < from->h; ++y)
            std::memcpy(
                argb.data() + static_cast<size_t>(y) * from->w,
                static_cast<const uint8_t*>(from->pixels) + static_cast<ptrdiff_t>(y) * from->pitch,
                static_cast<size_t>(from->w) * 4);
        SDL_UnlockSurface(from);
        out = Picture(from->w, from->h, std::move(argb));
    }
    if (converted) SDL_FreeSurface(converted);
    return out;
}

std::vector<uint32_t> Picture::TakePixels() {
    width_ = height_ = 0;
    runs_.clear();
    rowRuns_.clear();
    std::vector<uint32_t> out;
    out.swap(pixels_);
    return out;
}

void Picture::Refill(int width, int height, std::vector<uint32_t> argb) {
    pixels_ = std::move(argb);
    if (width <= 0 || height <= 0 ||
        pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        width_ = height_ = 0;
        runs_.clear();
        rowRuns_.clear();
        return;
    }
    width_ = width;
    height_ = height;
    FindRuns(false);
}

void Picture::FindRuns(bool trim) {
    runs_.clear();
    rowRuns_.assign(1, 0);
    rowRuns_.reserve(static_cast<size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = Row(y);
        int x = 0;
        while (x < width_) {
            const uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0) {
                while (end < width_ && (row[end] >> 24) == 0) ++end;
            } else if (a == 255) {
                while (end < width_ && (row[end] >> 24) == 255) ++end;
                runs_.push_back({x, end, Coverage::Opaque});
            } else {
                while (end < width_ && (row[end] >> 24) != 0 && (row[end] >> 24) != 255) ++end;
                runs_.push_back({x, end, Coverage::Mixed});
            }
            x = end;
        }
        rowRuns_.push_back(static_cast<uint32_t>(runs_.size()));
    }
    if (trim) runs_.shrink_to_fit();  // kept pictures hold only what they need
}

void Fill(const Target& target, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color colour,
          Blend blend) {
    SDL_Rect inside, area;
    if (!ClipIn(target, clip, &inside) || !SDL_IntersectRect(&rect, &inside, &area)) return;
    const uint32_t a = colour.a;
    if (blend == Blend::None || a == 255) {
        // A blended fill at full alpha leaves nothing of what was under it.
        const uint32_t word = Pack(a, colour.r, colour.g, colour.b);
        for (int y = area.y; y < area.y + area.h; ++y)
            std::fill_n(target.Row(y) + area.x, area.w, word);
        return;
    }
    if (a == 0) return;  // adds nothing, as SDL's formula gives
    const uint32_t r = Mul255(colour.r, a), g = Mul255(colour.g, a), b = Mul255(colour.b, a);
    for (int y = area.y; y < area.y + area.h; ++y)
        Chosen().fillBlended(target.Row(y) + area.x, area.w, a, r, g, b);
}

namespace {

// Where a copy lands once cut: `height` rows of `width` pixels from the picture's (x0, y0) to the
// target's (left, top).
struct Placed {
    int left = 0, top = 0, width = 0, height = 0, x0 = 0, y0 = 0;
};

// The part cut to the picture, then the target cut to the clip, as SDL_BlitSurface does; in 64
// bits, so a place or part far out of range is cut away rather than overflowing. False when
// nothing is left.
bool Place(const Target& target, const SDL_Rect& clip, int pictureWidth, int pictureHeight,
           const SDL_Rect* part, int x, int y, Placed* out) {
    SDL_Rect inside;
    if (pictureWidth <= 0 || pictureHeight <= 0 || !ClipIn(target, clip, &inside)) return false;
    int64_t sx = 0, sy = 0, w = pictureWidth, h = pictureHeight, px = x, py = y;
    if (part) {
        sx = part->x;
        sy = part->y;
        w = part->w;
        h = part->h;
        if (sx < 0) {
            w += sx;
            px -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            py -= sy;
            sy = 0;
        }
        w = std::min<int64_t>(w, pictureWidth - sx);
        h = std::min<int64_t>(h, pictureHeight - sy);
    }
    if (const int64_t cut = inside.x - px; cut > 0) {
        w -= cut;
        px += cut;
        sx += cut;
    }
    if (const int64_t cut = inside.y - py; cut > 0) {
        h -= cut;
        py += cut;
        sy += cut;
    }
    w = std::min<int64_t>(w, int64_t{inside.x} + inside.w - px);
    h = std::min<int64_t>(h, int64_t{inside.y} + inside.h - py);
    if (w <= 0 || h <= 0) return false;
    // All inside the picture and the target now.
    *out = {static_cast<int>(px), static_cast<int>(py), static_cast<int>(w),
            static_cast<int>(h),  static_cast<int>(sx), static_cast<int>(sy)};
    return true;
}

}  // namespace

void Copy(const Target& target, const SDL_Rect& clip, const Picture& picture, const SDL_Rect* part,
          int x, int y, Modulation modulation, Blend blend) {
    Placed at;
    if (!Place(target, clip, picture.width(), picture.height(), part, x, y, &at)) return;
    const int left = at.left, top = at.top, width = at.width, height = at.height;
    const int x0 = at.x0, x1 = x0 + width;  // the picture's columns that show
    const int y0 = at.y0;
    const bool plain = modulation.none();
    const Kernels& loops = Chosen();
    for (int row = 0; row < height; ++row) {
        const uint32_t* src = picture.Row(y0 + row);
        // Indexed by the picture's column.
        uint32_t* dst = target.Row(top + row) + (left - x0);
        if (blend == Blend::None) {
            if (plain)
                std::memcpy(dst + x0, src + x0, static_cast<size_t>(width) * 4);
            else
                loops.modulate(src + x0, dst + x0, width, modulation);
            continue;
        }
        // Modulated, runs a few pixels apart are blended as one span by the generic formula: a
        // text line is thousands of runs of two or three pixels, each costing more in its call
        // than in its pixels. The formula leaves the target under a clear pixel as it is and puts
        // an opaque one down as the opaque runs' own loops do, so the bytes are the same.
        int spanBegin = 0, spanEnd = 0;
        auto blendSpan = [&] {
            if (spanBegin < spanEnd)
                loops.blendModulated(src + spanBegin, dst + spanBegin, spanEnd - spanBegin,
                                     modulation);
            spanBegin = spanEnd = 0;
        };
        for (const Picture::Run& run : picture.Runs(y0 + row)) {
            const int b = std::max(run.begin, x0), e = std::min(run.end, x1);
            if (b >= e) {
                if (run.begin >= x1) break;
                continue;
            }
            const int n = e - b;
            if (!plain && (run.coverage == Picture::Coverage::Mixed || n < kLongOpaqueRun)) {
                if (spanBegin < spanEnd && b - spanEnd <= kShortGap) {
                    spanEnd = e;
                } else {
                    blendSpan();
                    spanBegin = b;
                    spanEnd = e;
                }
                continue;
            }
            blendSpan();
            if (run.coverage == Picture::Coverage::Opaque) {
                if (plain)
                    std::memcpy(dst + b, src + b, static_cast<size_t>(n) * 4);
                else if ((modulation.r | modulation.g | modulation.b) == 0)
                    // A shadow cast from the picture: over its opaque runs every pixel is the
                    // same black at the alpha modulation, which is a blended fill.
                    loops.fillBlended(dst + b, n, modulation.a, 0, 0, 0);
                else if (modulation.a == 255)
                    loops.modulate(src + b, dst + b, n, modulation);  // they stay opaque
                else
                    loops.blendFaded(src + b, dst + b, n, modulation);
            } else {
                loops.blendPlain(src + b, dst + b, n);
            }
        }
        blendSpan();
    }
}

Tinted::Tinted(const Picture& picture, Modulation modulation) {
    if (picture.empty()) return;
    width_ = picture.width();
    height_ = picture.height();
    modulation_ = modulation;
    const bool faded = modulation.a < 255;
    // Blended onto clear pixels by the generic formula, a pixel comes out as the modulated,
    // premultiplied source: what that formula adds to every target.
    std::vector<uint32_t> row(static_cast<size_t>(width_));
    const Kernels& loops = Chosen();
    rowRuns_.assign(1, 0);
    rowRuns_.reserve(static_cast<size_t>(height_) + 1);
    // A run of the row as it is kept, before short gaps are closed.
    std::vector<Run> pieces;
    for (int y = 0; y < height_; ++y) {
        pieces.clear();
        // Only under the picture's own runs: a clear pixel stays clear.
        for (const Picture::Run& run : picture.Runs(y)) {
            if (faded && run.coverage == Picture::Coverage::Opaque &&
                run.end - run.begin >= kLongOpaqueRun) {
                pieces.push_back({run.begin, run.end, 0, Kind::Faded});
                continue;
            }
            std::fill(row.begin() + run.begin, row.begin() + run.end, 0u);
            loops.blendModulated(picture.Row(y) + run.begin, row.data() + run.begin,
                                 run.end - run.begin, modulation);
            // Cut again by the modulated alpha: a pixel may come out clear or opaque now.
            int x = run.begin;
            while (x < run.end) {
                const uint32_t a = row[x] >> 24;
                int end = x + 1;
                if (a == 0) {
                    while (end < run.end && (row[end] >> 24) == 0) ++end;
                } else {
                    const bool opaque = a == 255;
                    while (end < run.end && (row[end] >> 24) != 0 &&
                           ((row[end] >> 24) == 255) == opaque)
                        ++end;
                    pieces.push_back({x, end, 0, opaque ? Kind::Opaque : Kind::Mixed});
                }
                x = end;
            }
        }
        // Kept pieces a few clear pixels apart become one blended run, as Copy blends them from
        // the picture, the clear pixels between kept as zeros (which blend to the target as it
        // was); long opaque runs stay plain copies.
        auto shortKept = [](const Run& r) {
            return r.kind == Kind::Mixed ||
                   (r.kind == Kind::Opaque && r.end - r.begin < kLongOpaqueRun);
        };
        for (size_t i = 0; i < pieces.size();) {
            Run run = pieces[i];
            size_t next = i + 1;
            if (shortKept(run))
                while (next < pieces.size() && shortKept(pieces[next]) &&
                       pieces[next].begin - run.end <= kKeptGap) {
                    std::fill(row.begin() + run.end, row.begin() + pieces[next].begin, 0u);
                    run.end = pieces[next].end;
                    run.kind = Kind::Mixed;
                    ++next;
                }
            if (run.kind != Kind::Faded) {
                run.offset = static_cast<uint32_t>(pixels_.size());
                pixels_.insert(pixels_.end(), row.begin() + run.begin, row.begin() + run.end);
            }
            runs_.push_back(run);
            i = next;
        }
        rowRuns_.push_back(static_cast<uint32_t>(runs_.size()));
    }
    pixels_.shrink_to_fit();
    runs_.shrink_to_fit();
}

uint32_t Tinted::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    for (uint32_t i = rowRuns_[y]; i < rowRuns_[y + 1]; ++i)
        if (x >= runs_[i].begin && x < runs_[i].end && runs_[i].kind != Kind::Faded)
            return pixels_[runs_[i].offset + static_cast<uint32_t>(x - runs_[i].begin)];
    return 0;
}

void Copy(const Target& target, const SDL_Rect& clip, const Tinted& tinted, const Picture& picture,
          const SDL_Rect* part, int x, int y) {
    if (picture.width() != tinted.width() || picture.height() != tinted.height()) return;
    Placed at;
    if (!Place(target, clip, tinted.width(), tinted.height(), part, x, y, &at)) return;
    const int x1 = at.x0 + at.width;
    const Kernels& loops = Chosen();
    for (int row = 0; row < at.height; ++row) {
        const int sy = at.y0 + row;
        uint32_t* dst = target.Row(at.top + row) + (at.left - at.x0);
        // Opaque, the premultiplied pixel is what the formula leaves; clear, it leaves the target.
        for (uint32_t i = tinted.rowRuns_[sy]; i < tinted.rowRuns_[sy + 1]; ++i) {
            const Tinted::Run& run = tinted.runs_[i];
            const int b = std::max(run.begin, at.x0), e = std::min(run.end, x1);
            if (b >= e) {
                if (run.begin >= x1) break;
                continue;
            }
            const uint32_t* kept = tinted.pixels_.data() + run.offset + (b - run.begin);
            switch (run.kind) {
                case Tinted::Kind::Opaque:
                    std::memcpy(dst + b, kept, static_cast<size_t>(e - b) * 4);
                    break;
                case Tinted::Kind::Mixed:
                    loops.blendPremultiplied(kept, dst + b, e - b);
                    break;
                case Tinted::Kind::Faded:
                    loops.blendFaded(picture.Row(sy) + b, dst + b, e - b, tinted.modulation_);
                    break;
            }
        }
    }
}

void TintCache::Clear() {
    order_.clear();
    index_.clear();
    sightings_.clear();
    bytes_ = 0;
}

void TintCache::Drop(std::list<Item>::iterator item) {
    bytes_ -= item->tinted.bytes();
    index_.erase(item->key);
    order_.erase(item);
}

bool TintCache::MakeRoom(size_t bytes) {
    if (bytes > capacity_) return false;
    for (auto it = order_.begin(); it != order_.end() && bytes_ + bytes > capacity_;) {
        auto next = std::next(it);
        if (it->source.expired()) Drop(it);
        it = next;
    }
    while (bytes_ + bytes > capacity_ && !order_.empty() &&
           lookups_ - order_.back().lastUsed > kIdleLookups)
        Drop(std::prev(order_.end()));
    return bytes_ + bytes <= capacity_;
}

const Tinted* TintCache::Find(const std::shared_ptr<const Picture>& picture,
                              Modulation modulation) {
    if (!picture || picture->empty()) return nullptr;
    ++lookups_;
    const Key key{picture.get(), static_cast<uint32_t>(modulation.a) << 24 |
                                     static_cast<uint32_t>(modulation.r) << 16 |
                                     static_cast<uint32_t>(modulation.g) << 8 | modulation.b};
    if (auto found = index_.find(key); found != index_.end()) {
        const auto item = found->second;
        if (item->source.lock() == picture) {
            item->lastUsed = lookups_;
            order_.splice(order_.begin(), order_, item);
            ++hits_;
            return &item->tinted;
        }
        Drop(item);  // its picture went, and this one was made where it was
    }
    if (sightings_.size() > 4096) sightings_.clear();
    int& seen = sightings_[key];
    if (++seen < 3) return nullptr;
    sightings_.erase(key);
    // About what the tinted picture will take, its pixels that are not clear: no room for that,
    // and it is not made at all.
    size_t shown = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (const Picture::Run& run : picture->Runs(y))
            shown += static_cast<size_t>(run.end - run.begin);
    if (!MakeRoom(shown * sizeof(uint32_t))) return nullptr;
    Tinted tinted(*picture, modulation);
    if (!MakeRoom(tinted.bytes())) return nullptr;
    bytes_ += tinted.bytes();
    order_.push_front({key, picture, std::move(tinted), lookups_});
    index_[key] = order_.begin();
    return &order_.front().tinted;
}

void CopyRect(const Target& to, const Target& from, const SDL_Rect& rect) {
    if (to.empty() || from.empty()) return;
    const SDL_Rect bounds{0, 0, std::min(to.width, from.width), std::min(to.height, from.height)};
    SDL_Rect area;
    if (!SDL_IntersectRect(&rect, &bounds, &area)) return;
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(to.Row(y) + area.x, from.Row(y) + area.x, static_cast<size_t>(area.w) * 4);
}

}  // namespace engine::sdl::compose
