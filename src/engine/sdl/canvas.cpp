#include "engine/sdl/canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/log.h"
#include "text/utf.h"

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCapSize = 256;  // texels across a line's round end
constexpr int kMaxTextPixels = 1024;
constexpr float kBaselineBelowMiddle = 0.22f;  // in ems
constexpr std::string_view kEmojiPrefix = "emoji:";

Uint8 Byte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    return static_cast<Uint8>(std::lround(std::min(v, 1.f) * 255));
}
SDL_Color Bytes(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

bool Finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// The canvas's own pictures, for lines and turned rects; keyed apart from any sprite's name.
const std::string kSolidKey = "\001solid";
const std::string kCapKey = "\001cap";

Pixmap Solid() { return {4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)}; }

// A white disc with a smoothed edge, for a line's round ends.
Pixmap Cap() {
    Pixmap p{kCapSize, kCapSize,
             std::vector<uint8_t>(static_cast<size_t>(kCapSize) * kCapSize * 4)};
    const float c = kCapSize / 2.f;
    for (int y = 0; y < kCapSize; ++y)
        for (int x = 0; x < kCapSize; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c) - (c - 1);
            uint8_t* out = p.at(x, y);
            out[0] = out[1] = out[2] = 255;
            out[3] = static_cast<uint8_t>(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255));
        }
    return p;
}

}  // namespace

Letterbox Letterbox::Fit(int width, int height, Vec2 canvas) {
    Letterbox box;
    box.width = std::max(width, 1);
    box.height = std::max(height, 1);
    box.canvasSize = canvas;
    box.scale = std::min(box.width / canvas.x, box.height / canvas.y);
    box.offsetX = std::floor((box.width - canvas.x * box.scale) / 2);
    box.offsetY = std::floor((box.height - canvas.y * box.scale) / 2);
    return box;
}

struct SdlCanvas::Piece {
    const SDL_Rect* source = nullptr;  // null: the whole texture
    SDL_FRect target{};
    Vec2 pivot;  // in pixels, absolute
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontLibrary& fonts, Vec2 size, SpriteRegistry sprites)
    : renderer_(renderer), fonts_(fonts), size_(size), art_(std::move(sprites)) {
    box_.canvasSize = size;
    SDL_RendererInfo info{};
    softwareRenderer_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                        (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                        SDL_RenderTargetSupported(renderer_);
    // Our own draws keep to the clip SDL has, so it must be set before the first of them.
    if (renderer_) ApplyClip();
}

SdlCanvas::~SdlCanvas() {
    ForgetTextures();
    if (baseSurface_) SDL_FreeSurface(baseSurface_);
}

void SdlCanvas::SetSoftwareTarget(SDL_Surface* surface) {
    if (compose::Target::Of(surface).empty()) surface = nullptr;  // a format of ours only
    if (surface == software_) return;
    if (inBase_) EndBase();
    // What of the base was only in the old frame is gone with it.
    if (!baseInFrame_.empty()) {
        baseInFrame_.clear();
        baseKept_ = false;
    }
    // Pictures made for drawing ourselves are not drawn through SDL, nor the other way round; a
    // window's new surface after a resize takes the same pictures.
    if (!software_ != !surface) ForgetTextures();
    if (!surface && baseSurface_) {
        SDL_FreeSurface(baseSurface_);
        baseSurface_ = nullptr;
    }
    software_ = surface;
}

compose::Target SdlCanvas::DirectTarget() {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return {};
    compose::Target target = compose::Target::Of(software_);
    if (!target.empty()) SDL_RenderFlush(renderer_);  // what SDL has queued lies under ours
    return target;
}

void SdlCanvas::DirectCopy(const compose::Target& target,
                           const std::shared_ptr<const compose::Picture>& picture, int x, int y,
                           SDL_Color modulation, const SDL_Rect* part) {
    if (!picture) return;
    const compose::Modulation m = compose::Modulation::Of(modulation);
    // A shadow's opaque middle is a blended fill already; what else is modulated costs less
    // tinted once.
    if (!m.none() && (m.r | m.g | m.b) != 0)
        if (const compose::Tinted* tinted = tints_.Find(picture, m)) {
            compose::Copy(target, directClip_, *tinted, *picture, part, x, y);
            return;
        }
    DirectCopy(target, *picture, x, y, modulation, part);
}

void SdlCanvas::DirectCopy(const compose::Target& target, const compose::Picture& picture, int x,
                           int y, SDL_Color modulation, const SDL_Rect* part) {
    compose::Copy(target, directClip_, picture, part, x, y, compose::Modulation::Of(modulation),
                  compose::Blend::Blend);
}

void SdlCanvas::FrameDrawn() {
    paintScratch_ = {};
    ++framesDrawn_;
    if (scratch_ && framesDrawn_ - scratchUsed_ > kScratchIdleFrames) {
        SDL_DestroyTexture(scratch_);
        scratch_ = nullptr;
        scratchWidth_ = scratchHeight_ = 0;
        scratchPixels_ = {};
    }
}

void SdlCanvas::ForgetTextures() {
    lines_.Clear();
    emoji_.Clear();
    sprites_.Clear();
    spriteSightings_.clear();
    solidMiddles_.clear();
    stretches_.Clear();
    stretchSightings_.clear();
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchWidth_ = scratchHeight_ = 0;
    scratchPixels_ = {};
    paintScratch_ = {};
    for (auto& [name, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
    textures_.clear();
    sliceCentres_.clear();
    pictureKept_ = false;
    if (inBase_) EndBase();
    if (base_) SDL_DestroyTexture(base_);
    base_ = nullptr;
    // The base surface is memory of our own, not the renderer's: only what it holds is lost.
    baseKept_ = false;
    baseInFrame_.clear();
    baseFailed_ = false;
}

bool SdlCanvas::HasBase() const {
    // Only where the frame itself keeps its picture: otherwise every frame is drawn in full and a
    // second picture would only cost a copy more.
    return targetKeeps_ && !baseFailed_ && SDL_RenderTargetSupported(renderer_);
}

bool SdlCanvas::BaseSurfaceReady() {
    if (baseSurface_ && (baseSurface_->w != software_->w || baseSurface_->h != software_->h ||
                         baseSurface_->pitch != software_->pitch)) {
        SDL_FreeSurface(baseSurface_);
        baseSurface_ = nullptr;
    }
    if (baseSurface_) return true;
    baseKept_ = false;
    baseInFrame_.clear();
    baseSurface_ = SDL_CreateRGBSurfaceWithFormat(0, software_->w, software_->h, 32,
                                                  software_->format->format);
    if (!baseSurface_ || baseSurface_->pitch != software_->pitch) {
        Log(std::string("render: no picture for the screen's still part (") + SDL_GetError() +
            "); drawing everything each time");
        if (baseSurface_) SDL_FreeSurface(baseSurface_);
        baseSurface_ = nullptr;
        baseFailed_ = true;
        return false;
    }
    return true;
}

void SdlCanvas::BeginBase() {
    if (inBase_ || !HasBase()) return;
    if (const compose::Target target = DirectTarget(); !target.empty()) {
        if (!BaseSurfaceReady()) return;
        // SDL's draws and ours go wherever the target's pixels are.
        std::swap(software_->pixels, baseSurface_->pixels);
        baseSwapped_ = true;
        inBase_ = true;
        ApplyClip();
        return;
    }
    int w = 0, h = 0;
    if (base_ && (SDL_QueryTexture(base_, nullptr, nullptr, &w, &h) != 0 || w != box_.width ||
                  h != box_.height)) {
        SDL_DestroyTexture(base_);
        base_ = nullptr;
    }
    if (!base_) {
        baseKept_ = false;
        base_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  box_.width, box_.height);
        if (!base_) {
            Log(std::string("render: no picture for the screen's still part (") + SDL_GetError() +
                "); drawing everything each time");
            baseFailed_ = true;
            return;
        }
        SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
    }
    frameTarget_ = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, base_) != 0) {
        Log(std::string("render: cannot draw the screen's still part apart (") + SDL_GetError() +
            "); drawing everything each time");
        baseFailed_ = true;
        return;
    }
    inBase_ = true;
    ApplyClip();  // a new target comes without a clip
}

void SdlCanvas::BeginWholeBase() {
    if (inBase_ || !HasBase()) return;
    if (DirectTarget().empty()) {
        BeginBase();
        return;
    }
    if (!BaseSurfaceReady()) return;
    // Drawn into the base surface, it would be copied whole into the frame next; a cold frame
    // over which nothing is drawn would pay that copy for a picture the next frames may reuse
    // only in part, or not at all.
    baseTileColumns_ = (software_->w + kBaseTile - 1) / kBaseTile;
    const int rows = (software_->h + kBaseTile - 1) / kBaseTile;
    baseInFrame_.assign(static_cast<size_t>(baseTileColumns_) * static_cast<size_t>(rows), 1);
    baseTilesInFrame_ = baseInFrame_.size();
    drawingBaseInFrame_ = true;
    inBase_ = true;
    ApplyClip();
}

void SdlCanvas::KeepBaseUnderClip() {
    if (baseInFrame_.empty() || drawingBaseInFrame_) return;
    // As ApplyClip clips; a clear without a clip paints the bars too.
    SDL_Rect area{0, 0, software_->w, software_->h};
    if (clipped_) {
        const SDL_Rect picture = PictureArea();
        if (!SDL_IntersectRect(&clip_, &picture, &area)) return;
    }
    KeepBase(area);
}

void SdlCanvas::KeepBase(const SDL_Rect& area) {
    if (baseInFrame_.empty() || drawingBaseInFrame_ || !software_ || !baseSurface_) return;
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, software_->w);
    const int y1 = std::min(area.y + area.h, software_->h);
    if (x1 <= x0 || y1 <= y0) return;
    // What SDL has queued for the frame lands before its pixels are copied.
    SDL_RenderFlush(renderer_);
    // While the base is drawn apart, the frame's pixels are the base surface's.
    const compose::Target frame = compose::Target::Of(baseSwapped_ ? baseSurface_ : software_);
    const compose::Target base = compose::Target::Of(baseSwapped_ ? software_ : baseSurface_);
    const int c0 = x0 / kBaseTile, c1 = (x1 - 1) / kBaseTile;
    const int r0 = y0 / kBaseTile, r1 = (y1 - 1) / kBaseTile;
    for (int r = r0; r <= r1; ++r) {
        uint8_t* row = baseInFrame_.data() + static_cast<size_t>(r) * baseTileColumns_;
        for (int c = c0; c <= c1;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            // A run of tiles in one copy.
            int end = c;
            while (end <= c1 && row[end]) row[end++] = 0;
            baseTilesInFrame_ -= static_cast<size_t>(end - c);
            const int left = c * kBaseTile, top = r * kBaseTile;
            const SDL_Rect tiles{left, top, std::min(end * kBaseTile, software_->w) - left,
                                 std::min(top + kBaseTile, software_->h) - top};
            compose::CopyRect(base, frame, tiles);
            c = end;
        }
    }
    if (baseTilesInFrame_ == 0) baseInFrame_.clear();
}

void SdlCanvas::EndBase() {
    if (!inBase_) return;
    inBase_ = false;
    if (drawingBaseInFrame_) {
        drawingBaseInFrame_ = false;
        ApplyClip();
        return;
    }
    if (baseSwapped_) {
        SDL_RenderFlush(renderer_);
        std::swap(software_->pixels, baseSurface_->pixels);
        baseSwapped_ = false;
        ApplyClip();
        return;
    }
    SDL_SetRenderTarget(renderer_, frameTarget_);
    frameTarget_ = nullptr;
    ApplyClip();
}

void SdlCanvas::RestoreBase() {
    if (inBase_) return;
    if (baseSurface_) {
        const compose::Target target = DirectTarget();
        const compose::Target base = compose::Target::Of(baseSurface_);
        if (target.empty()) return;
        if (clipped_) ApplyClip();
        // The whole output, bars too, as a full clear would.
        const SDL_Rect area = clipped_ ? directClip_ : SDL_Rect{0, 0, target.width, target.height};
        if (!clipped_) pictureKept_ = true;
        if (baseInFrame_.empty()) {
            compose::CopyRect(target, base, area);
            return;
        }
        // Where the base is only in the frame, the frame holds it already.
        const int x1 = area.x + area.w, y1 = area.y + area.h;
        for (int top = area.y; top < y1;) {
            const int r = top / kBaseTile, bottom = std::min((r + 1) * kBaseTile, y1);
            const uint8_t* row = baseInFrame_.data() + static_cast<size_t>(r) * baseTileColumns_;
            for (int left = area.x; left < x1;) {
                const int c = left / kBaseTile;
                int right = std::min((c + 1) * kBaseTile, x1);
                const bool inFrame = row[c];
                while (right < x1 && row[right / kBaseTile] == inFrame)
                    right = std::min(right + kBaseTile, x1);
                if (!inFrame)
                    compose::CopyRect(target, base, {left, top, right - left, bottom - top});
                left = right;
            }
            top = bottom;
        }
        return;
    }
    if (!base_) return;
    if (clipped_) {
        ApplyClip();
        const SDL_Rect whole{0, 0, box_.width, box_.height};
        SDL_Rect part;
        // Unscaled: the same rect on both sides, inside the picture.
        if (SDL_IntersectRect(&clip_, &whole, &part))
            SDL_RenderCopy(renderer_, base_, &part, &part);
        return;
    }
    // The whole output, bars too, as a full clear would.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, base_, nullptr, nullptr);
    ApplyClip();
    pictureKept_ = true;
}

void SdlCanvas::RestoreBaseAround(const Rect* region, const Rect& hole) {
    if (inBase_) return;
    // Only a whole copy paints the letterbox bars, as only a whole clear does.
    if (!region && HasLetterboxBars()) {
        RestoreBase();
        return;
    }
    for (int piece = 0; piece < 4; ++piece)
        if (ClipAround(region, hole, piece)) RestoreBase();
    SetClip(region);
    // As a whole copy: what the hole leaves is covered before the frame is shown.
    const bool copies = baseSurface_ ? !DirectTarget().empty() : base_ != nullptr;
    if (!region && copies) pictureKept_ = true;
}

Rect SdlCanvas::ToPixels(Rect r) const {
    Vec2 corner = box_.ToPixels({r.x, r.y});
    return {corner.x, corner.y, r.w * box_.scale, r.h * box_.scale};
}

SDL_Texture* SdlCanvas::MakeTexture(const Pixmap& art) {
    // Kept in the frame's own format, so drawing them takes SDL's fast blitters.
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, art.width, art.height);
    if (!texture) return nullptr;
    std::vector<uint8_t> argb(art.rgba.size());
    SDL_ConvertPixels(art.width, art.height, SDL_PIXELFORMAT_RGBA32, art.rgba.data(), art.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), art.width * 4);
    SDL_UpdateTexture(texture, nullptr, argb.data(), art.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

TextureCache::Entry SdlCanvas::MakePicture(const Pixmap& art) {
    TextureCache::Entry made;
    made.width = art.width;
    made.height = art.height;
    if (!art.valid()) return made;
    if (software_)
        made.picture = std::make_shared<const compose::Picture>(
            compose::Picture::FromRgba(art.rgba.data(), art.width, art.height, art.width * 4));
    else
        made.texture = MakeTexture(art);
    return made;
}

size_t SdlCanvas::artBytes() const {
    size_t bytes = 0;
    for (const auto& [name, texture] : textures_) {
        int w = 0, h = 0;
        if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0)
            bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    }
    return bytes;
}

SDL_Texture* SdlCanvas::Texture(const std::string& key, const std::function<Pixmap()>& paint,
                                bool nineSlice) {
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    Pixmap art = paint ? paint() : Pixmap{};
    SDL_Texture* texture = nullptr;
    auto shown = [&] { return key.substr(0, key.find('\001')); };
    if (!art.valid() || (nineSlice && (art.width != kSliceSize || art.height != kSliceSize))) {
        Log("render: the art for \"" + shown() + "\" is " + std::to_string(art.width) + " x " +
            std::to_string(art.height) + " pixels with " + std::to_string(art.rgba.size()) +
            " bytes" +
            (nineSlice ? " (a nine-slice is " + std::to_string(kSliceSize) + " square)" : "") +
            "; drawing nothing");
    } else if ((texture = MakeTexture(art))) {
        if (nineSlice) {
            const uint8_t* c = art.at(kSliceCorner, kSliceCorner);
            sliceCentres_[texture] = Color::Bytes(c[0], c[1], c[2], c[3]);
        }
    } else {
        Log("render: cannot make the \"" + shown() + "\" texture: " + SDL_GetError());
    }
    textures_[key] = texture;  // a failure is remembered too, and logged once
    return texture;
}

void SdlCanvas::Copy(SDL_Texture* texture, const Piece& piece, Color tint, float rotation,
                     const std::string* key) {
    if (rotation != 0 && key && TurnedCopy(texture, *key, piece, tint, rotation)) return;
    SDL_Color c = Bytes(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (rotation == 0) {
        SDL_RenderCopyF(renderer_, texture, piece.source, &piece.target);
        return;
    }
    SDL_FPoint centre{piece.pivot.x - piece.target.x, piece.pivot.y - piece.target.y};
    SDL_RenderCopyExF(renderer_, texture, piece.source, &piece.target, rotation, &centre,
                      SDL_FLIP_NONE);
}

namespace {
constexpr int kLargestStretch = 4096;  // pixels across; larger ones are left to SDL
}  // namespace

bool SdlCanvas::Stretch(SDL_Texture* from, const SDL_Rect& source, SDL_Texture* into, int w, int h,
                        std::vector<uint32_t>* pixels) {
    // Unblended and untinted, a scaled copy into a target wholly inside it takes SDL's straight
    // linear stretch: the very stretch its blended path makes into a temporary picture first.
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, into) != 0) return false;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(from, &r, &g, &b);
    SDL_GetTextureAlphaMod(from, &a);
    SDL_GetTextureBlendMode(from, &blend);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Rect at{0, 0, w, h};
    bool done = SDL_RenderCopy(renderer_, from, &source, &at) == 0;
    if (done && pixels) {
        pixels->resize(static_cast<size_t>(w) * h);
        done = SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                                    w * 4) == 0;
    }
    SDL_SetTextureColorMod(from, r, g, b);
    SDL_SetTextureAlphaMod(from, a);
    SDL_SetTextureBlendMode(from, blend);
    SDL_SetRenderTarget(renderer_, frame);
    ApplyClip();  // a changed target drops the clip
    return done;
}

void SdlCanvas::ScaledCopy(SDL_Texture* texture, const std::string& key, const SDL_Rect* source,
                           const SDL_FRect& target, Color tint) {
    auto bySdl = [&] { Copy(texture, {source, target, {}}, tint, 0); };
    if (!softwareRenderer_ || !keepsStretches_) return bySdl();
    int textureWidth = 0, textureHeight = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0 ||
        SDL_GetTextureBlendMode(texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND)
        return bySdl();
    SDL_Rect from{0, 0, textureWidth, textureHeight};
    if (source && !SDL_IntersectRect(source, &from, &from)) return;
    // Where the software renderer puts it: each of x, y, w and h cut toward zero (and nowhere
    // near the target: left to SDL, which draws nothing there).
    if (!(std::abs(target.x) < 1e6f && std::abs(target.y) < 1e6f && std::abs(target.w) < 1e6f &&
          std::abs(target.h) < 1e6f))
        return bySdl();
    const SDL_Rect at{static_cast<int>(target.x), static_cast<int>(target.y),
                      static_cast<int>(target.w), static_cast<int>(target.h)};
    if (at.w <= 0 || at.h <= 0 || at.w > kLargestStretch || at.h > kLargestStretch ||
        (at.w == from.w && at.h == from.h))
        return bySdl();
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return bySdl();
    const SDL_FRect output{0, 0, static_cast<float>(width), static_cast<float>(height)};
    if (!SDL_HasIntersectionF(&target, &output)) return;
    // Reaching past the target's edge, SDL stretches the whole and blits it cut; inside, it cuts
    // the stretch itself at the clip, which only it can do the same way.
    const bool past = at.x < 0 || at.y < 0 || at.x + at.w > width || at.y + at.h > height;
    if (!past && SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        SDL_Rect within{};
        if (!SDL_IntersectRect(&at, &clip, &within) || !SDL_RectEquals(&within, &at))
            return bySdl();
    }
    std::string name = key;
    for (int v : {from.x, from.y, from.w, from.h, at.w, at.h}) name += ':' + std::to_string(v);
    // On a target the canvas draws itself, the stretch is kept as pixels of its own and copied
    // by the compositor; elsewhere as a texture SDL copies.
    const bool direct = software_ != nullptr;
    SDL_Texture* picture = nullptr;
    const compose::Picture* pixels = nullptr;
    // Kept with the stretches, to be copied again: what its tinted picture is found by.
    std::shared_ptr<const compose::Picture> lasting;
    if (const TextureCache::Entry* entry = stretches_.Find(name)) {
        picture = entry->texture;
        lasting = entry->picture;
        pixels = lasting.get();
    } else {
        const bool settled = StretchSettled(name);
        // On our own target only the pixels are kept: the scratch picture takes the stretch
        // when it has room, rather than a texture made for one read.
        const bool fits = at.w <= scratchWidth_ && at.h <= scratchHeight_;
        SDL_Texture* into = nullptr;
        if (settled && !(direct && fits)) {
            into = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     at.w, at.h);
        } else if (settled) {
            into = scratch_;
            scratchUsed_ = framesDrawn_;
        } else {
            // Sized to the stretches at hand: grown to hold both the old and the new one only
            // when that costs little more (a wide one and then a tall one would otherwise keep
            // a picture as wide as the one and as tall as the other), shrunk when far too big.
            auto area = [](int w, int h) { return static_cast<long long>(w) * h; };
            const bool wasteful = area(scratchWidth_, scratchHeight_) > 16 * area(at.w, at.h);
            if (!fits || wasteful) {
                // A little room over, so a stretch that swells frame by frame does not make a
                // new picture on every frame.
                int w = std::min(at.w + at.w / 8, kLargestStretch);
                int h = std::min(at.h + at.h / 8, kLargestStretch);
                const int bothW = std::max(w, scratchWidth_), bothH = std::max(h, scratchHeight_);
                if (!wasteful && area(bothW, bothH) <= 2 * area(w, h)) w = bothW, h = bothH;
                if (scratch_) SDL_DestroyTexture(scratch_);
                scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, w, h);
                scratchWidth_ = scratch_ ? w : 0;
                scratchHeight_ = scratch_ ? h : 0;
                scratchPixels_ = {};  // its buffer follows the scratch picture's size
            }
            into = scratch_;
            scratchUsed_ = framesDrawn_;
        }
        // A stretch drawn once is read into the one buffer; a kept one into its own.
        std::vector<uint32_t> argb;
        if (direct && !settled) argb = scratchPixels_.TakePixels();
        const bool made =
            into && Stretch(texture, from, into, at.w, at.h, direct ? &argb : nullptr);
        std::shared_ptr<const compose::Picture> kept;
        if (made && direct && settled) {
            kept = std::make_shared<const compose::Picture>(at.w, at.h, std::move(argb));
            pixels = kept.get();
        } else if (made && direct) {
            scratchPixels_.Refill(at.w, at.h, std::move(argb));
            pixels = &scratchPixels_;
        } else if (made) {
            picture = into;
        }
        if (into) SDL_SetTextureBlendMode(into, SDL_BLENDMODE_BLEND);
        if (settled) {
            if (into && !picture && into != scratch_) SDL_DestroyTexture(into);
            TextureCache::Entry keep;
            keep.texture = picture;
            keep.picture = kept;
            keep.width = at.w;
            keep.height = at.h;
            lasting = stretches_.Insert(name, keep).picture;
            pixels = lasting.get();
        }
    }
    const SDL_Color c = Bytes(tint);
    if (pixels && !pixels->empty()) {
        if (const compose::Target onto = DirectTarget(); !onto.empty()) {
            if (lasting)
                DirectCopy(onto, lasting, at.x, at.y, c);
            else
                DirectCopy(onto, *pixels, at.x, at.y, c);
            // A large one seen once is not worth its memory until the next.
            if (pixels == &scratchPixels_ && scratchPixels_.bytes() > kKeptScratchPixelBytes)
                scratchPixels_ = {};
            return;
        }
    }
    if (!picture) return bySdl();
    SDL_SetTextureColorMod(picture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(picture, c.a);
    const SDL_Rect part{0, 0, at.w, at.h};
    SDL_RenderCopy(renderer_, picture, &part, &at);
}

namespace {
// The part of `argb` (`width` x `height` pixels, row after row) that is not clear, with its top
// left corner in it: around a turned or slanted picture all is clear, which blends to nothing.
std::shared_ptr<const compose::Picture> NotClear(const std::vector<uint32_t>& argb, int width,
                                                 int height, int* left, int* top) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (argb[static_cast<size_t>(y) * width + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    std::vector<uint32_t> kept;
    if (x1 >= x0)
        for (int y = y0; y <= y1; ++y)
            kept.insert(kept.end(), argb.begin() + static_cast<ptrdiff_t>(y) * width + x0,
                        argb.begin() + static_cast<ptrdiff_t>(y) * width + x1 + 1);
    *left = x1 >= x0 ? x0 : 0;
    *top = x1 >= x0 ? y0 : 0;
    const int w = std::max(x1 - x0 + 1, 0), h = std::max(y1 - y0 + 1, 0);
    return std::make_shared<const compose::Picture>(w, h, std::move(kept));
}
std::string BitsOf(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return std::to_string(bits);
}
}  // namespace

SDL_Texture* SdlCanvas::DrawnIntoClear(int width, int height, const std::function<bool()>& draw,
                                       std::vector<uint32_t>* argb) {
    SDL_Texture* into = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    if (!into) return nullptr;
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    bool done = SDL_SetRenderTarget(renderer_, into) == 0;
    if (done) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        done = draw();
        if (done && argb) {
            argb->resize(static_cast<size_t>(width) * height);
            done = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(),
                                        width * 4) == 0;
        }
    }
    SDL_SetRenderTarget(renderer_, frame);
    ApplyClip();
    if (!done) {
        SDL_DestroyTexture(into);
        return nullptr;
    }
    return into;
}

bool SdlCanvas::TurnedMesh(SDL_Texture* texture, const std::string& key, const SDL_Vertex* vertices,
                           const int* indices, int count, SDL_Color tint) {
    // SDL's software renderer fills a textured mesh triangle by triangle, blending each pixel
    // with its generic formula as it goes. Filled once, white and unblended, into a clear target
    // of our own, the mesh leaves the very pixels that are blended; blending those later with the
    // colour is the same arithmetic, so a mesh that stays put (a tile set at a slant) is drawn
    // from a kept picture. SDL places a vertex at its position cut to whole pixels, so the mesh
    // moved by whole pixels toward the origin (never past it, where cutting rounds the other way,
    // so the move is exact in floats too) fills the same pixels, moved.
    if (!softwareRenderer_ || !keepsStretches_ || !software_) return false;
    if (DirectTarget().empty()) return false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::string name = key + "\003mesh";
    for (int i = 0; i < 16; ++i) {
        const SDL_FPoint at = vertices[i].position;
        if (!(std::abs(at.x) < 1e6f && std::abs(at.y) < 1e6f)) return false;
        minX = i ? std::min(minX, at.x) : at.x, maxX = i ? std::max(maxX, at.x) : at.x;
        minY = i ? std::min(minY, at.y) : at.y, maxY = i ? std::max(maxY, at.y) : at.y;
        name += ':' + BitsOf(at.x) + ',' + BitsOf(at.y);
    }
    const float offsetX = std::max(0.f, std::floor(minX) - 1);
    const float offsetY = std::max(0.f, std::floor(minY) - 1);
    constexpr float kLargestMesh = 1024;  // pixels a side of the clear target
    if (maxX - offsetX + 3 > kLargestMesh || maxY - offsetY + 3 > kLargestMesh) return false;
    const int width = static_cast<int>(std::ceil(maxX - offsetX)) + 3;
    const int height = static_cast<int>(std::ceil(maxY - offsetY)) + 3;
    const TextureCache::Entry* entry = stretches_.Find(name);
    if (!entry) {
        // A slant that changes every frame is left to SDL: it would be made and dropped.
        if (!StretchSettled(name)) return false;
        TextureCache::Entry made;
        std::vector<uint32_t> argb;
        auto fill = [&] {
            SDL_Vertex moved[16];
            for (int i = 0; i < 16; ++i) {
                moved[i] = vertices[i];
                moved[i].position.x -= offsetX;
                moved[i].position.y -= offsetY;
                moved[i].color = {255, 255, 255, 255};
            }
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            const bool filled =
                SDL_RenderGeometry(renderer_, texture, moved, 16, indices, count) == 0;
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            return filled;
        };
        if (SDL_Texture* into = DrawnIntoClear(width, height, fill, &argb)) {
            SDL_DestroyTexture(into);
            int left = 0, top = 0;
            made.picture = NotClear(argb, width, height, &left, &top);
            made.width = made.picture->width();
            made.height = made.picture->height();
            made.originX = static_cast<int>(offsetX) + left;
            made.baseline = static_cast<int>(offsetY) + top;
        }
        entry = &stretches_.Insert(name, made);
    }
    if (!entry->picture) return false;
    if (entry->picture->empty()) return true;  // all clear: nothing shows
    const compose::Target onto = DirectTarget();
    if (onto.empty()) return false;
    compose::Modulation modulation = compose::Modulation::Of(tint);
    modulation.generic = true;
    compose::Copy(onto, directClip_, *entry->picture, nullptr, entry->originX, entry->baseline,
                  modulation, compose::Blend::Blend);
    return true;
}

bool SdlCanvas::TurnedCopy(SDL_Texture* texture, const std::string& key, const Piece& piece,
                           Color tint, float rotation) {
    // SDL's software renderer turns a copy by stretching it if need be, turning that into a
    // picture of the turned box and blending the picture over the target, cut only by the clip.
    // The same copy made once into a clear target of our own gives that picture; what lies
    // around it stays clear, which blends to nothing.
    if (!softwareRenderer_ || !keepsStretches_ || !std::isfinite(rotation)) return false;
    const double angle = rotation;
    if (static_cast<int>(angle / 360) == angle / 360) return false;  // SDL copies it unturned
    int textureWidth = 0, textureHeight = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0 ||
        SDL_GetTextureBlendMode(texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND)
        return false;
    SDL_Rect from{0, 0, textureWidth, textureHeight};
    if (piece.source && !SDL_IntersectRect(piece.source, &from, &from)) return true;
    const SDL_FRect& target = piece.target;
    if (!(std::abs(target.x) < 1e6f && std::abs(target.y) < 1e6f && std::abs(target.w) < 1e6f &&
          std::abs(target.h) < 1e6f))
        return false;
    const SDL_Rect at{static_cast<int>(target.x), static_cast<int>(target.y),
                      static_cast<int>(target.w), static_cast<int>(target.h)};
    if (at.w <= 0 || at.h <= 0 || at.w > kLargestStretch || at.h > kLargestStretch) return false;
    const SDL_FPoint centre{piece.pivot.x - target.x, piece.pivot.y - target.y};
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return false;
    // Room for the turned box about the centre, with its copy placed whole-pixel in it.
    float reach = 0;
    for (float x : {0.f, static_cast<float>(at.w)})
        for (float y : {0.f, static_cast<float>(at.h)})
            reach = std::max(reach, std::hypot(x - centre.x, y - centre.y));
    reach += 2;
    const float left = std::ceil(reach - centre.x) + 1, top = std::ceil(reach - centre.y) + 1;
    const float right = std::ceil(left + centre.x + reach) + 2;
    const float bottom = std::ceil(top + centre.y + reach) + 2;
    // The clear target is made whole before it is cut down: a few MB at most.
    constexpr float kLargestTurn = 1024;
    if (left < 0 || top < 0 || right > kLargestTurn || bottom > kLargestTurn) return false;
    const int width = static_cast<int>(right), height = static_cast<int>(bottom);
    std::string name = key + "\002turned";
    for (int v : {from.x, from.y, from.w, from.h, at.w, at.h}) name += ':' + std::to_string(v);
    name += ':' + BitsOf(rotation) + ':' + BitsOf(centre.x) + ':' + BitsOf(centre.y);
    const TextureCache::Entry* entry = stretches_.Find(name);
    if (!entry) {
        // A turn that changes every frame is left to SDL: it would be made and dropped.
        if (!StretchSettled(name)) return false;
        TextureCache::Entry made;
        std::vector<uint32_t> argb;
        auto turn = [&] {
            Uint8 r = 255, g = 255, b = 255, a = 255;
            SDL_GetTextureColorMod(texture, &r, &g, &b);
            SDL_GetTextureAlphaMod(texture, &a);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            // Unblended, SDL puts the turned picture's own pixels down, alpha too.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            const SDL_FRect placed{left, top, static_cast<float>(at.w), static_cast<float>(at.h)};
            const bool turned = SDL_RenderCopyExF(renderer_, texture, &from, &placed, angle,
                                                  &centre, SDL_FLIP_NONE) == 0;
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture, r, g, b);
            SDL_SetTextureAlphaMod(texture, a);
            return turned;
        };
        if (SDL_Texture* into = DrawnIntoClear(width, height, turn, software_ ? &argb : nullptr)) {
            if (software_) {
                SDL_DestroyTexture(into);
                int x0 = 0, y0 = 0;
                made.picture = NotClear(argb, width, height, &x0, &y0);
                made.width = made.picture->width();
                made.height = made.picture->height();
                made.originX = static_cast<int>(left) - x0;
                made.baseline = static_cast<int>(top) - y0;
            } else {
                SDL_SetTextureBlendMode(into, SDL_BLENDMODE_BLEND);
                made.texture = into;
                made.width = width;
                made.height = height;
                made.originX = static_cast<int>(left);
                made.baseline = static_cast<int>(top);
            }
        }
        entry = &stretches_.Insert(name, made);
    }
    const SDL_Color c = Bytes(tint);
    const int x = at.x - entry->originX, y = at.y - entry->baseline;
    if (entry->picture) {
        if (entry->picture->empty()) return true;  // all clear: nothing shows
        if (const compose::Target onto = DirectTarget(); !onto.empty()) {
            DirectCopy(onto, entry->picture, x, y, c);
            return true;
        }
        return false;
    }
    if (!entry->texture) return false;
    SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(entry->texture, c.a);
    const SDL_Rect placed{x, y, entry->width, entry->height};
    SDL_RenderCopy(renderer_, entry->texture, nullptr, &placed);
    return true;
}

void SdlCanvas::NineSlice(SDL_Texture* texture, const std::string& key, Rect r, float corner,
                          Color tint, float rotation, Vec2 pivot) {
    if (!texture) return;
    float c = std::clamp(corner, 0.f, std::min(r.w, r.h) / 2);
    float xs[4] = {r.x, r.x + c, r.x + r.w - c, r.x + r.w};
    float ys[4] = {r.y, r.y + c, r.y + r.h - c, r.y + r.h};
    const int cuts[4] = {0, kSliceCorner, kSliceSize - kSliceCorner, kSliceSize};
    if (rotation != 0) {
        // One mesh with shared corners: nine separately rotated pieces would leave seams.
        float radians = rotation * kPi / 180, cosine = std::cos(radians), sine = std::sin(radians);
        SDL_Color colour = Bytes(tint);
        SDL_Vertex vertices[16];
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                float dx = xs[column] - pivot.x, dy = ys[row] - pivot.y;
                vertices[row * 4 + column] = {
                    {pivot.x + dx * cosine - dy * sine, pivot.y + dx * sine + dy * cosine},
                    colour,
                    {static_cast<float>(cuts[column]) / kSliceSize,
                     static_cast<float>(cuts[row]) / kSliceSize}};
            }
        int indices[54];
        int n = 0;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                int a = row * 4 + column, b = a + 1, d = a + 4, e = a + 5;
                for (int i : {a, b, e, a, e, d}) indices[n++] = i;
            }
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        if (TurnedMesh(texture, key, vertices, indices, n, colour)) return;
        SDL_RenderGeometry(renderer_, texture, vertices, 16, indices, n);
        return;
    }
    // Whole-pixel cuts, so neighbouring pieces meet without a gap.
    for (float& x : xs) x = std::round(x);
    for (float& y : ys) y = std::round(y);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            float w = xs[column + 1] - xs[column], h = ys[row + 1] - ys[row];
            if (w <= 0 || h <= 0) continue;
            auto centre = sliceCentres_.find(texture);
            if (row == 1 && column == 1 && centre != sliceCentres_.end()) {
                // The middle is one flat colour: a fill is much cheaper than stretching texels.
                Color flat = centre->second;
                SDL_Color fill =
                    Bytes({tint.r * flat.r, tint.g * flat.g, tint.b * flat.b, tint.a * flat.a});
                SDL_FRect middle{xs[1], ys[1], w, h};
                Fill(middle, fill);
                continue;
            }
            SDL_Rect source{cuts[column], cuts[row], cuts[column + 1] - cuts[column],
                            cuts[row + 1] - cuts[row]};
            ScaledCopy(texture, key, &source, {xs[column], ys[row], w, h}, tint);
        }
}

void SdlCanvas::SetClip(const Rect* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = OutwardPixels(*clip);
    ApplyClip();
}

SDL_Rect SdlCanvas::OutwardPixels(const Rect& r) const {
    // Out to whole pixels, so every pixel the region touches is drawn again.
    Rect px = ToPixels(r);
    const int x0 = static_cast<int>(std::floor(px.x)), y0 = static_cast<int>(std::floor(px.y));
    const int x1 = static_cast<int>(std::ceil(px.x + px.w));
    const int y1 = static_cast<int>(std::ceil(px.y + px.h));
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

bool SdlCanvas::PieceAround(const SDL_Rect& area, const Rect& hole, int piece,
                            SDL_Rect& cut) const {
    // In to whole pixels: only what lies wholly inside the hole is left out. Far values are
    // brought to the picture first, so they fit an int.
    const Rect px = ToPixels(hole);
    if (!Finite(px)) {
        cut = area;
        return piece == 0 && area.w > 0 && area.h > 0;
    }
    const float left = static_cast<float>(area.x), top = static_cast<float>(area.y);
    const float right = left + static_cast<float>(area.w),
                bottom = top + static_cast<float>(area.h);
    const int x0 = static_cast<int>(std::ceil(std::clamp(px.x, left, right)));
    const int y0 = static_cast<int>(std::ceil(std::clamp(px.y, top, bottom)));
    const int x1 = static_cast<int>(std::floor(std::clamp(px.x + px.w, left, right)));
    const int y1 = static_cast<int>(std::floor(std::clamp(px.y + px.h, top, bottom)));
    if (x1 <= x0 || y1 <= y0) {
        if (piece != 0) return false;
        cut = area;
    } else {
        const int ax1 = area.x + area.w, ay1 = area.y + area.h;
        switch (piece) {
            case 0:
                cut = {area.x, area.y, area.w, y0 - area.y};
                break;
            case 1:
                cut = {area.x, y1, area.w, ay1 - y1};
                break;
            case 2:
                cut = {area.x, y0, x0 - area.x, y1 - y0};
                break;
            case 3:
                cut = {x1, y0, ax1 - x1, y1 - y0};
                break;
            default:
                return false;
        }
    }
    return cut.w > 0 && cut.h > 0;
}

bool SdlCanvas::RegionArea(const Rect* region, SDL_Rect& area) const {
    // The region as SetClip makes it, on the picture.
    const SDL_Rect picture = PictureArea();
    area = picture;
    if (!region) return true;
    const SDL_Rect whole = OutwardPixels(*region);
    return SDL_IntersectRect(&whole, &picture, &area);
}

bool SdlCanvas::ClipAround(const Rect* region, const Rect& hole, int piece) {
    SDL_Rect area;
    if (!RegionArea(region, area)) return false;
    if (!Finite(ToPixels(hole))) {
        if (piece != 0) return false;
        SetClip(region);
        return true;
    }
    SDL_Rect cut;
    if (!PieceAround(area, hole, piece, cut)) return false;
    clipped_ = true;
    clip_ = cut;
    ApplyClip();
    return true;
}

bool SdlCanvas::ClipAroundBoth(const Rect* region, const Rect& first, const Rect& second,
                               int piece) {
    // Each piece round the first hole, cut in its turn round the second.
    SDL_Rect area, outer, cut;
    if (!RegionArea(region, area) || !PieceAround(area, first, piece / 4, outer) ||
        !PieceAround(outer, second, piece % 4, cut))
        return false;
    clipped_ = true;
    clip_ = cut;
    ApplyClip();
    return true;
}

void SdlCanvas::ClearAround(Color top, Color bottom, const Rect* region, const Rect& hole) {
    // Only a whole clear paints the letterbox bars.
    if (!region && HasLetterboxBars()) {
        Clear(top, bottom);
        return;
    }
    for (int piece = 0; piece < 4; ++piece)
        if (ClipAround(region, hole, piece)) Clear(top, bottom);
    SetClip(region);
    // As a whole clear: what the hole leaves is covered before the frame is shown.
    if (!region) (inBase_ ? baseKept_ : pictureKept_) = true;
}

SDL_Rect SdlCanvas::PictureArea() const {
    Rect px = ToPixels({0, 0, size_.x, size_.y});
    const int x0 = static_cast<int>(std::floor(px.x)), y0 = static_cast<int>(std::floor(px.y));
    return {x0, y0, static_cast<int>(std::ceil(px.x + px.w)) - x0,
            static_cast<int>(std::ceil(px.y + px.h)) - y0};
}

bool SdlCanvas::HasLetterboxBars() const {
    const SDL_Rect picture = PictureArea();
    return picture.x > 0 || picture.y > 0 || picture.x + picture.w < box_.width ||
           picture.y + picture.h < box_.height;
}

// Nothing but a full clear draws in the letterbox bars: a frame that draws only its changes
// clears only inside the picture, so anything drawn over a bar would stay there.
void SdlCanvas::ApplyClip() {
    const SDL_Rect picture = PictureArea();
    const int x0 = picture.x, y0 = picture.y;
    SDL_Rect clip = picture;
    if (clipped_ && !SDL_IntersectRect(&clip_, &picture, &clip)) clip = {x0, y0, 0, 0};
    SDL_RenderSetClipRect(renderer_, &clip);
    directClip_ = clip;
}

void SdlCanvas::Clear(Color top, Color bottom) {
    // The frame's target may have been set since the clip was: set it again.
    ApplyClip();
    KeepBaseUnderClip();
    if (!clipped_) (inBase_ ? baseKept_ : pictureKept_) = true;
    Color bar{bottom.r * 0.45f, bottom.g * 0.45f, bottom.b * 0.45f, 1};
    SDL_Color barBytes = Bytes(bar);
    // The gradient as horizontal bands: exact enough at 8 bits a channel, and far cheaper than a
    // colour-interpolated triangle on the software renderer.
    const Rect r = ToPixels({0, 0, size_.x, size_.y});
    const float top0 = std::round(r.y), bottom0 = std::round(r.y + r.h);
    if (const compose::Target target = DirectTarget(); !target.empty()) {
        // The bar colour only where the bands will not cover it: each pixel is written once.
        SDL_Rect area{0, 0, target.width, target.height};  // a clear ignores the clip
        if (clipped_) {
            const SDL_Rect filled{clip_.x, clip_.y, std::max(clip_.w, 1), std::max(clip_.h, 1)};
            if (!SDL_IntersectRect(&filled, &directClip_, &area)) area = {};
        }
        const SDL_Rect gradient{static_cast<int>(std::round(r.x)), static_cast<int>(top0),
                                static_cast<int>(std::round(r.x + r.w) - std::round(r.x)),
                                static_cast<int>(bottom0 - top0)};
        auto paintBar = [&](const SDL_Rect& part) {
            compose::Fill(target, area, part, barBytes, compose::Blend::None);
        };
        if (gradient.w < 1 || gradient.h < 1) {
            paintBar(area);
        } else {
            const int right = gradient.x + gradient.w, below = gradient.y + gradient.h;
            paintBar({area.x, area.y, area.w, gradient.y - area.y});
            paintBar({area.x, below, area.w, area.y + area.h - below});
            paintBar({area.x, gradient.y, gradient.x - area.x, gradient.h});
            paintBar({right, gradient.y, area.x + area.w - right, gradient.h});
        }
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, barBytes.r, barBytes.g, barBytes.b, 255);
        if (clipped_)
            SDL_RenderFillRect(renderer_, &clip_);  // a clear ignores the clip
        else
            SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    int bands = std::clamp(static_cast<int>(bottom0 - top0), 1, 512);
    for (int i = 0; i < bands; ++i) {
        float y0 = std::round(top0 + (bottom0 - top0) * i / bands);
        float y1 = std::round(top0 + (bottom0 - top0) * (i + 1) / bands);
        if (y1 <= y0) continue;
        // A region's clear draws only the bands it crosses: each band is a call SDL queues and
        // clips, hundreds of them for a small moving thing.
        if (clipped_ &&
            (y1 <= static_cast<float>(clip_.y) || y0 >= static_cast<float>(clip_.y + clip_.h)))
            continue;
        float t = (i + 0.5f) / bands;
        SDL_Color c = Bytes({top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                             top.b + (bottom.b - top.b) * t, 1});
        c.a = 255;  // nothing shows through
        SDL_FRect band{std::round(r.x), y0, std::round(r.x + r.w) - std::round(r.x), y1 - y0};
        Fill(band, c);
    }
}

void SdlCanvas::DrawSprite(std::string_view sprite, Rect rect, Color tint, float rotation) {
    if (!Finite(rect) || rect.w <= 0 || rect.h <= 0 || tint.a <= 0) return;
    KeepBaseUnderClip();
    if (!std::isfinite(rotation)) rotation = 0;
    if (sprite.substr(0, kEmojiPrefix.size()) == kEmojiPrefix) {
        Emoji(sprite.substr(kEmojiPrefix.size()), rect, tint, rotation);
        return;
    }
    const SpriteArt* art = art_.Find(sprite);
    if (!art) {
        if (unknown_.insert(std::string(sprite)).second)
            Log("render: no sprite named \"" + std::string(sprite) + "\"; drawing nothing");
        return;
    }
    Rect px = ToPixels(rect);
    Vec2 pivot = px.Center();
    float side = std::min(px.w, px.h);
    const std::string name(sprite);
    switch (art->kind) {
        case SpriteArt::Kind::Fill:
            PlainRect(px, tint, rotation, pivot);
            return;
        case SpriteArt::Kind::Picture: {
            auto paint = [art] { return art->paint(art->width, art->height); };
            if (SDL_Texture* texture = Texture(name, paint)) {
                if (rotation == 0)
                    ScaledCopy(texture, name, nullptr, {px.x, px.y, px.w, px.h}, tint);
                else
                    Copy(texture, {nullptr, {px.x, px.y, px.w, px.h}, pivot}, tint, rotation,
                         &name);
            }
            return;
        }
        case SpriteArt::Kind::Rounded:
            break;
    }
    if (rotation == 0 && SizedSprite(sprite, *art, px, tint)) return;
    if (art->shadow.alpha > 0) {
        // A blurred copy under the sprite, `spread` of blur either side of its edge; the shadow's
        // corner radius is three times that, so the art picks the spread from its own radius.
        const float spread = side * art->shadow.spread, drop = side * art->shadow.drop;
        Rect s{px.x - spread, px.y - spread + drop, px.w + 2 * spread, px.h + 2 * spread};
        const std::string shadowKey = name + "\001shadow";
        NineSlice(Texture(shadowKey, art->shadowSlice, true), shadowKey, s, 4 * spread,
                  {1, 1, 1, tint.a * art->shadow.alpha}, rotation, pivot);
    }
    const std::string bodyKey = name + "\001body";
    NineSlice(Texture(bodyKey, art->slice, true), bodyKey, px, side * art->corner, tint, rotation,
              pivot);
}

namespace {

// A rounded sprite's corner and shadow in pixels for a body `w` x `h` pixels: the same numbers
// as the piece-by-piece draw above.
RoundedSize SizeFor(const SpriteArt& art, float w, float h) {
    const float side = std::min(w, h);
    RoundedSize out;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.corner = side * art.corner;
    if (art.shadow.alpha > 0)
        out.shadow = {side * art.shadow.spread, side * art.shadow.drop, art.shadow.alpha};
    return out;
}

constexpr int kLargestSizedSprite = 640 * 640;  // pixels; larger ones are mostly flat middle

}  // namespace

bool SdlCanvas::ExactUnderClip(std::string_view sprite, Rect rect, Color tint, float rotation) {
    // Turned ones are made whole and then copied unscaled, as are fills.
    if (std::isfinite(rotation) && rotation != 0) return true;
    if (sprite.substr(0, kEmojiPrefix.size()) == kEmojiPrefix) return false;
    const SpriteArt* art = art_.Find(sprite);
    if (!art || art->kind == SpriteArt::Kind::Fill) return true;
    if (art->kind == SpriteArt::Kind::Picture || !Finite(rect)) return false;
    // A rounded one once it has its pictures for this size; until then its pieces are scaled.
    const Rect px = ToPixels(rect);
    const float x0 = std::round(px.x), y0 = std::round(px.y);
    const float w = std::round(px.x + px.w) - x0, h = std::round(px.y + px.h) - y0;
    if (w < 1 || h < 1) return false;
    const RoundedSize look = SizeFor(*art, w, h);
    std::string key(sprite);
    key += ':' + std::to_string(look.width) + 'x' + std::to_string(look.height);
    auto made = [&](const char* part) {
        const TextureCache::Entry* entry = sprites_.Find(key + part);
        return entry && entry->drawable();
    };
    if (w * h > kLargestSizedSprite)
        return look.shadow.alpha <= 0 && made(":top") && made(":bottom") && made(":left") &&
               made(":right");
    if (look.shadow.alpha > 0 && tint.a < 0.999f) return made(":shadow") && made(":body");
    return made("");
}

Rect SdlCanvas::OpaqueInside(std::string_view sprite, Rect rect, Color tint, float rotation) {
    // Only where the pixels are ours and SDL's software formulas: there a source pixel of alpha
    // 255 (the tint's too) comes out as itself whatever lies beneath.
    if (!software_ || SDL_GetRenderTarget(renderer_) || rotation != 0 || !Finite(rect) ||
        rect.w <= 0 || rect.h <= 0 || Byte(tint.a) != 255)
        return {};
    if (sprite.substr(0, kEmojiPrefix.size()) == kEmojiPrefix) return {};
    const SpriteArt* art = art_.Find(sprite);
    if (!art || art->kind == SpriteArt::Kind::Picture) return {};
    const Rect px = ToPixels(rect);
    constexpr float kFar = 1 << 28;
    if (!(std::fabs(px.x) < kFar && std::fabs(px.y) < kFar && px.w < kFar && px.h < kFar))
        return {};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (art->kind == SpriteArt::Kind::Fill) {
        // As Fill puts a float rect down: cut toward zero, at least one across.
        x0 = static_cast<int>(px.x), y0 = static_cast<int>(px.y);
        x1 = x0 + std::max(static_cast<int>(px.w), 1);
        y1 = y0 + std::max(static_cast<int>(px.h), 1);
    } else {
        // Rounded: clear of the corners and the smoothed edge, its middle is opaque whichever way
        // it is drawn (picture, border pieces round a fill, nine pieces round a fill) if it is
        // opaque in what will be drawn.
        const int left = static_cast<int>(std::round(px.x));
        const int above = static_cast<int>(std::round(px.y));
        const int w = static_cast<int>(std::round(px.x + px.w)) - left;
        const int h = static_cast<int>(std::round(px.y + px.h)) - above;
        if (w < 1 || h < 1) return {};
        const RoundedSize look = SizeFor(*art, static_cast<float>(w), static_cast<float>(h));
        const float corner = std::max(look.corner, std::min(px.w, px.h) * art->corner);
        const int band = static_cast<int>(std::ceil(corner)) + 2;
        std::string key(sprite);
        key += ':' + std::to_string(look.width) + 'x' + std::to_string(look.height);
        SDL_Rect middle{};  // from the body's corner
        if (w * h > kLargestSizedSprite) {
            // Border pieces round a fill of the middle's colour, which rides on the top piece.
            if (look.shadow.alpha > 0 || 2 * band >= std::min(w, h)) return {};
            const TextureCache::Entry* top = nullptr;
            for (const char* part : {":top", ":bottom", ":left", ":right"}) {
                const TextureCache::Entry* entry = sprites_.Find(key + part);
                if (!entry || !entry->picture || entry->picture->empty()) return {};
                if (!top) top = entry;
            }
            if ((static_cast<unsigned>(top->baseline) & 255) != 255) return {};
            middle = {band, band, w - 2 * band, h - 2 * band};
        } else {
            // Just short of opaque, body and shadow are two pictures (as SizedSprite draws it).
            if (look.shadow.alpha > 0 && tint.a < 0.999f) return {};
            const TextureCache::Entry* entry = sprites_.Find(key);
            if (!entry || !entry->picture) return {};
            auto known = solidMiddles_.find(key);
            if (known == solidMiddles_.end()) {
                // Read once from the picture's runs. Of the middle clear of all four corners, the
                // band between the left and right ones and the one between the top and bottom
                // ones (a pill's long middle), the largest whose rows are each in one opaque run.
                const compose::Picture& picture = *entry->picture;
                auto solid = [&](const SDL_Rect& r) {
                    if (r.w <= 0 || r.h <= 0) return false;
                    const int from = entry->originX + r.x, to = from + r.w;
                    const int top = entry->baseline + r.y, end = top + r.h;
                    if (from < 0 || to > picture.width() || top < 0 || end > picture.height())
                        return false;
                    for (int y = top; y < end; ++y) {
                        bool in = false;
                        for (const compose::Picture::Run& run : picture.Runs(y))
                            if (run.coverage == compose::Picture::Coverage::Opaque &&
                                run.begin <= from && run.end >= to)
                                in = true;
                        if (!in) return false;
                    }
                    return true;
                };
                constexpr int kEdge = 2;  // the smoothed straight edge
                const SDL_Rect tries[] = {{band, band, w - 2 * band, h - 2 * band},
                                          {band, kEdge, w - 2 * band, h - 2 * kEdge},
                                          {kEdge, band, w - 2 * kEdge, h - 2 * band}};
                SDL_Rect best{};
                for (const SDL_Rect& r : tries)
                    if (r.w > 0 && r.h > 0 &&
                        static_cast<long>(r.w) * r.h > static_cast<long>(best.w) * best.h &&
                        solid(r))
                        best = r;
                if (solidMiddles_.size() > 4096) solidMiddles_.clear();
                known = solidMiddles_.emplace(key, best).first;
            }
            middle = known->second;
            if (middle.w <= 0 || middle.h <= 0) return {};
        }
        x0 = left + middle.x, y0 = above + middle.y;
        x1 = x0 + middle.w, y1 = y0 + middle.h;
    }
    if (x1 <= x0 || y1 <= y0) return {};
    // Within the sprite's own rect too (a fill cut toward zero may start a pixel before it), so
    // all of it lies where the sprite is counted as drawing.
    const Vec2 a = box_.ToCanvas({static_cast<float>(x0), static_cast<float>(y0)});
    const Vec2 b = box_.ToCanvas({static_cast<float>(x1), static_cast<float>(y1)});
    const float left = std::max(a.x, rect.x), top = std::max(a.y, rect.y);
    const float right = std::min(b.x, rect.x + rect.w), bottom = std::min(b.y, rect.y + rect.h);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

bool SdlCanvas::StretchSettled(const std::string& name) {
    if (stretchSightings_.size() > 4096) stretchSightings_.clear();
    if (++stretchSightings_[name] < sightingsToSettle_) return false;
    stretchSightings_.erase(name);
    return true;
}

bool SdlCanvas::Settled(const std::string& key) {
    // A size in the middle of an animation is not worth a picture of its own. What goes into the
    // base picture has been still for a while: it gets one at once, so the next full redraw does
    // not draw it piece by piece again (a still panel is otherwise seen once per base picture).
    if (!inBase_) {
        if (spriteSightings_.size() > 4096) spriteSightings_.clear();
        if (++spriteSightings_[key] < sightingsToSettle_) return false;
    }
    spriteSightings_.erase(key);
    return true;
}

bool SdlCanvas::SizedSprite(std::string_view sprite, const SpriteArt& art, Rect px, Color tint) {
    // Whole pixels, as the piece-by-piece draw cuts them.
    const float x0 = std::round(px.x), y0 = std::round(px.y);
    const float w = std::round(px.x + px.w) - x0, h = std::round(px.y + px.h) - y0;
    if (w < 1 || h < 1) return false;
    // Whole pixels must fit an int: anything that far out is off the output.
    constexpr float kFar = 1 << 30;
    if (!(w < kFar && h < kFar)) return false;
    if (!(std::fabs(x0) < kFar && std::fabs(y0) < kFar)) return true;
    const RoundedSize look = SizeFor(art, w, h);
    if (w * h > kLargestSizedSprite)
        return look.shadow.alpha <= 0 && LargeSprite(sprite, art, look, x0, y0, tint);
    // Translucent, the shadow shows through the body: the two are drawn as two pictures, each
    // faded on its own, as the pieces would be.
    const bool apart = look.shadow.alpha > 0 && tint.a < 0.999f;
    std::string key(sprite);
    key += ':' + std::to_string(look.width) + 'x' + std::to_string(look.height);
    auto picture = [&](const std::string& name, const RoundedSize& size) {
        const TextureCache::Entry* entry = sprites_.Find(name);
        if (entry) return entry;
        if (!Settled(name)) return entry;
        int originX = 0, originY = 0;
        TextureCache::Entry made;
        if (art.paintInto) {
            art.paintInto(size, nullptr, &paintScratch_, &originX, &originY);
            made = MakePicture(paintScratch_);
        } else {
            made = MakePicture(art.paintAtSize(size, &originX, &originY));
        }
        made.originX = originX;
        made.baseline = originY;
        return &sprites_.Insert(name, made);
    };
    const compose::Target direct = DirectTarget();
    auto usable = [&](const TextureCache::Entry* entry) {
        return entry && (entry->texture || (entry->picture && !direct.empty()));
    };
    auto copy = [&](const TextureCache::Entry& entry, SDL_Color c) {
        if (entry.picture && !direct.empty()) {
            DirectCopy(direct, entry.picture, static_cast<int>(x0) - entry.originX,
                       static_cast<int>(y0) - entry.baseline, c);
            return;
        }
        SDL_SetTextureColorMod(entry.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(entry.texture, c.a);
        SDL_Rect target{static_cast<int>(x0) - entry.originX, static_cast<int>(y0) - entry.baseline,
                        entry.width, entry.height};
        SDL_RenderCopy(renderer_, entry.texture, nullptr, &target);
    };
    if (!apart) {
        const TextureCache::Entry* entry = picture(key, look);
        if (!usable(entry)) return false;
        copy(*entry, Bytes(tint));
        return true;
    }
    RoundedSize shadowOnly = look, bodyOnly = look;
    shadowOnly.body = false;
    bodyOnly.shadow = {};
    const TextureCache::Entry* under = picture(key + ":shadow", shadowOnly);
    const TextureCache::Entry* over = under ? picture(key + ":body", bodyOnly) : nullptr;
    if (!usable(under) || !usable(over)) return false;
    copy(*under, Bytes({1, 1, 1, tint.a}));
    copy(*over, Bytes(tint));
    return true;
}

namespace {
// Straight RGBA bytes as one number, R in the top byte.
uint32_t ColourBytes(const uint8_t* c) {
    return (uint32_t{c[0]} << 24) | (uint32_t{c[1]} << 16) | (uint32_t{c[2]} << 8) | c[3];
}
// How many columns of a large sprite's side piece, from the side next to the middle (its left
// when `fromLeft`), hold the middle's colour `middle` (straight RGBA bytes) in every row.
int FlatColumns(const TextureCache::Entry& piece, uint32_t middle, bool fromLeft) {
    if (!piece.picture || piece.picture->empty()) return 0;
    const compose::Picture& p = *piece.picture;
    const uint32_t argb = (middle & 255) << 24 | middle >> 8;
    int flat = p.width();
    for (int y = 0; y < p.height() && flat > 0; ++y) {
        const uint32_t* row = p.Row(y);
        int n = 0;
        while (n < flat && row[fromLeft ? n : p.width() - 1 - n] == argb) ++n;
        flat = n;
    }
    return flat;
}
Pixmap Crop(const Pixmap& art, int x, int y, int w, int h) {
    Pixmap out{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int row = 0; row < h; ++row)
        std::copy_n(art.at(x, y + row), static_cast<size_t>(w) * 4, out.at(0, row));
    return out;
}
}  // namespace

bool SdlCanvas::LargeSprite(std::string_view sprite, const SpriteArt& art, const RoundedSize& look,
                            float x0, float y0, Color tint) {
    // A large one is mostly its flat middle: a picture of its border, top and bottom bands and
    // the two sides between, around one fill.
    const int w = look.width, h = look.height;
    const int band = std::min(static_cast<int>(std::ceil(look.corner)) + 2, std::min(w, h) / 2);
    if (band < 1 || h - 2 * band < 1 || w - 2 * band < 1) return false;
    std::string key(sprite);
    key += ':' + std::to_string(w) + 'x' + std::to_string(h);
    const char* const parts[] = {":top", ":bottom", ":left", ":right"};
    const TextureCache::Entry* pieces[4] = {};
    for (int i = 0; i < 4; ++i) pieces[i] = sprites_.Find(key + parts[i]);
    if (!pieces[0] || !pieces[1] || !pieces[2] || !pieces[3]) {
        if (!Settled(key)) return false;
        const PixelPart cuts[] = {{0, 0, w, band},
                                  {0, h - band, w, band},
                                  {0, band, band, h - 2 * band},
                                  {w - band, band, band, h - 2 * band}};
        TextureCache::Entry made[4];
        uint32_t middle = 0;
        if (art.paintInto) {
            // Only what is kept is painted, each part in turn into the one buffer.
            for (int i = 0; i < 4; ++i) {
                art.paintInto(look, &cuts[i], &paintScratch_, nullptr, nullptr);
                if (!paintScratch_.valid() || paintScratch_.width != cuts[i].width ||
                    paintScratch_.height != cuts[i].height)
                    return false;
                made[i] = MakePicture(paintScratch_);
            }
            const PixelPart centre{w / 2, h / 2, 1, 1};
            art.paintInto(look, &centre, &paintScratch_, nullptr, nullptr);
            if (!paintScratch_.valid() || paintScratch_.width != 1 || paintScratch_.height != 1)
                return false;
            middle = ColourBytes(paintScratch_.at(0, 0));
        } else {
            const Pixmap whole = art.paintAtSize(look, nullptr, nullptr);
            if (!whole.valid() || whole.width != w || whole.height != h) return false;
            for (int i = 0; i < 4; ++i)
                made[i] =
                    MakePicture(Crop(whole, cuts[i].x, cuts[i].y, cuts[i].width, cuts[i].height));
            middle = ColourBytes(whole.at(w / 2, h / 2));
        }
        // The middle's colour rides on the first piece, as its straight RGBA bytes, and on each
        // side piece the columns next to the middle that are that colour in every row.
        made[0].baseline = static_cast<int>(middle);
        made[2].originX = FlatColumns(made[2], middle, false);
        made[3].originX = FlatColumns(made[3], middle, true);
        for (int i = 0; i < 4; ++i) sprites_.Insert(key + parts[i], made[i]);
        for (int i = 0; i < 4; ++i) pieces[i] = sprites_.Find(key + parts[i]);
        if (!pieces[0] || !pieces[1] || !pieces[2] || !pieces[3]) return false;
    }
    const compose::Target direct = DirectTarget();
    for (const auto* piece : pieces)
        if (!piece->texture && !(piece->picture && !direct.empty())) return false;
    const int x = static_cast<int>(x0), y = static_cast<int>(y0);
    const SDL_Rect at[] = {{x, y, w, band},
                           {x, y + h - band, w, band},
                           {x, y + band, band, h - 2 * band},
                           {x + w - band, y + band, band, h - 2 * band}};
    SDL_Color c = Bytes(tint);
    const unsigned middle = static_cast<unsigned>(pieces[0]->baseline);
    const Color centre =
        Color::Bytes((middle >> 24) & 255, (middle >> 16) & 255, (middle >> 8) & 255, middle & 255);
    const SDL_Color fill =
        Bytes({tint.r * centre.r, tint.g * centre.g, tint.b * centre.b, tint.a * centre.a});
    // A side piece's columns of the middle's colour come out as the fill puts it down where the
    // copy's formula and the fill's give the same bytes for it (always for a white middle): then
    // the fill takes them over, one short row each instead of a copy of every row. Elsewhere the
    // pieces are copied whole.
    int flatLeft = 0, flatRight = 0;
    if (!direct.empty() && pieces[2]->picture && pieces[3]->picture) {
        auto modulated = [](unsigned colour, uint8_t by) {
            return static_cast<uint8_t>(compose::Div255(colour * by));
        };
        const bool same = (middle & 255) == 255 && fill.a == c.a &&
                          fill.r == modulated((middle >> 24) & 255, c.r) &&
                          fill.g == modulated((middle >> 16) & 255, c.g) &&
                          fill.b == modulated((middle >> 8) & 255, c.b);
        if (same) {
            flatLeft = std::clamp(pieces[2]->originX, 0, band);
            flatRight = std::clamp(pieces[3]->originX, 0, band);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (pieces[i]->picture && !direct.empty()) {
            if (i == 2 && flatLeft > 0) {
                const SDL_Rect part{0, 0, band - flatLeft, h - 2 * band};
                DirectCopy(direct, pieces[i]->picture, at[i].x, at[i].y, c, &part);
            } else if (i == 3 && flatRight > 0) {
                const SDL_Rect part{flatRight, 0, band - flatRight, h - 2 * band};
                DirectCopy(direct, pieces[i]->picture, at[i].x + flatRight, at[i].y, c, &part);
            } else {
                DirectCopy(direct, pieces[i]->picture, at[i].x, at[i].y, c);
            }
            continue;
        }
        SDL_SetTextureColorMod(pieces[i]->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(pieces[i]->texture, c.a);
        SDL_RenderCopy(renderer_, pieces[i]->texture, nullptr, &at[i]);
    }
    const SDL_FRect inside{static_cast<float>(x + band - flatLeft), static_cast<float>(y + band),
                           static_cast<float>(w - 2 * band + flatLeft + flatRight),
                           static_cast<float>(h - 2 * band)};
    Fill(inside, fill);
    return true;
}

void SdlCanvas::Fill(const SDL_FRect& rect, SDL_Color colour) {
    if (const compose::Target target = DirectTarget(); !target.empty()) {
        // Whole pixels as SDL's software renderer takes a float rect: cut toward zero, at least
        // one across.
        constexpr float kFar = 1 << 30;
        if (!(std::fabs(rect.x) < kFar && std::fabs(rect.y) < kFar && std::fabs(rect.w) < kFar &&
              std::fabs(rect.h) < kFar))
            return;
        const SDL_Rect px{static_cast<int>(rect.x), static_cast<int>(rect.y),
                          std::max(static_cast<int>(rect.w), 1),
                          std::max(static_cast<int>(rect.h), 1)};
        compose::Fill(target, directClip_, px, colour,
                      colour.a == 255 ? compose::Blend::None : compose::Blend::Blend);
        return;
    }
    // Opaque, a plain fill gives the same pixels as a blended one at a fraction of the cost: SDL's
    // software renderer blends pixel by pixel whenever blending is on, whatever the alpha.
    const bool opaque = colour.a == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectF(renderer_, &rect);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::PlainRect(Rect px, Color tint, float rotation, Vec2 pivot) {
    if (rotation == 0) {
        // A blended fill: stretching a texture over a full-screen shade costs several times more.
        SDL_FRect fill{px.x, px.y, px.w, px.h};
        Fill(fill, Bytes(tint));
        return;
    }
    if (SDL_Texture* texture = Texture(kSolidKey, Solid))
        Copy(texture, {nullptr, {px.x, px.y, px.w, px.h}, pivot}, tint, rotation, &kSolidKey);
}

void SdlCanvas::Emoji(std::string_view text, Rect rect, Color tint, float rotation) {
    if (text.empty()) return;
    std::string key(text);
    const TextureCache::Entry* entry = emoji_.Find(key);
    if (!entry) {
        TTF_Font* font = fonts_.Get(FontFace::Emoji, 1);
        if (!font) return;
        TextureCache::Entry made;
        if (SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, key.c_str(), {255, 255, 255, 255})) {
            made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            made.width = surface->w;
            made.height = surface->h;
            SDL_FreeSurface(surface);
        }
        if (made.texture)
            SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
        else
            Log("render: cannot draw emoji \"" + key + "\": " + TTF_GetError());
        entry = &emoji_.Insert(key, made);
    }
    if (!entry->texture || entry->width <= 0 || entry->height <= 0) return;
    Rect px = ToPixels(rect);
    float fit = std::min(px.w / entry->width, px.h / entry->height);
    float w = entry->width * fit, h = entry->height * fit;
    Vec2 centre = px.Center();
    const SDL_FRect at{centre.x - w / 2, centre.y - h / 2, w, h};
    const std::string name = std::string(kEmojiPrefix) + key;
    if (rotation == 0)
        ScaledCopy(entry->texture, name, nullptr, at, tint);
    else
        Copy(entry->texture, {nullptr, at, centre}, tint, rotation, &name);
}

void SdlCanvas::DrawText(std::u16string_view text, const FontStyle& style, Color color, Rect rect,
                         TextAlign align, float rotation) {
    if (text.empty() || !Finite(rect) || color.a <= 0 || !std::isfinite(style.size)) return;
    if (!std::isfinite(rotation)) rotation = 0;
    KeepBaseUnderClip();
    int pixels = static_cast<int>(std::lround(style.size * box_.scale));
    if (pixels < 1) return;
    pixels = std::min(pixels, kMaxTextPixels);
    FontFace face = FaceFor(style);
    std::string utf8 = text::Utf16ToUtf8(text);
    std::string key =
        std::to_string(static_cast<int>(face)) + ":" + std::to_string(pixels) + ":" + utf8;
    // Lines are rendered white and coloured by the texture's colour mod, so a fading label does
    // not fill the cache with one texture per step.
    const TextureCache::Entry* entry = lines_.Find(key);
    if (!entry) {
        if (!fonts_.Get(face, pixels)) return;
        TextureCache::Entry made;
        if (SDL_Surface* surface = RenderLine(fonts_, face, pixels, text, &made.baseline)) {
            if (software_)
                made.picture = std::make_shared<const compose::Picture>(
                    compose::Picture::FromSurface(surface));
            else
                made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            made.width = surface->w;
            made.height = surface->h;
            SDL_FreeSurface(surface);
        }
        if (made.texture)
            SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
        else if (!made.drawable())
            Log("text: cannot draw \"" + utf8 + "\": " + TTF_GetError());
        entry = &lines_.Insert(key, made);
    }
    if (!entry->drawable()) return;
    Rect px = ToPixels(rect);
    float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
    float x = align == TextAlign::Left    ? px.x
              : align == TextAlign::Right ? px.x + px.w - w
                                          : px.x + (px.w - w) / 2;
    // The baseline sits a fixed part of the em below the middle, whatever room the face keeps for
    // marks: Arabic letter bodies then look centred, as on a tile.
    float y = px.y + px.h / 2 + kBaselineBelowMiddle * static_cast<float>(pixels) -
              static_cast<float>(entry->baseline);
    // Whole pixels keep glyphs as sharp as the font rendered them.
    x = std::round(x);
    y = std::round(y);
    if (rotation == 0 && entry->picture) {
        const compose::Target direct = DirectTarget();
        constexpr float kFar = 1 << 30;
        if (!direct.empty()) {
            if (std::fabs(x) < kFar && std::fabs(y) < kFar)
                DirectCopy(direct, entry->picture, static_cast<int>(x), static_cast<int>(y),
                           Bytes(color));
            return;
        }
    }
    if (!entry->texture) {
        // Turned, or drawn where SDL draws: a texture of the line's pixels, kept with them.
        TextureCache::Entry made = *entry;
        const compose::Picture& line = *made.picture;
        made.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, line.width(), line.height());
        if (!made.texture) return;
        SDL_UpdateTexture(made.texture, nullptr, line.Row(0), line.width() * 4);
        SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
        entry = &lines_.Insert(key, made);
    }
    Copy(entry->texture, {nullptr, {x, y, w, h}, px.Center()}, color, rotation, &key);
}

void SdlCanvas::Bar(Rect rect, Color tint, float rotation) {
    if (!Finite(rect) || rect.w <= 0 || rect.h <= 0 || tint.a <= 0) return;
    if (!std::isfinite(rotation)) rotation = 0;
    const Rect px = ToPixels(rect);
    PlainRect(px, tint, rotation, px.Center());
}

void SdlCanvas::DrawLine(Vec2 from, Vec2 to, float width, Color color) {
    if (!(width > 0) || !std::isfinite(width) || color.a <= 0) return;
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
        !std::isfinite(to.y))
        return;
    KeepBaseUnderClip();
    Vec2 along = to - from;
    float length = along.Length();
    Vec2 middle = (from + to) * 0.5f;
    if (length > 0) {
        float degrees = std::atan2(along.y, along.x) * 180 / kPi;
        Bar({middle.x - length / 2, middle.y - width / 2, length, width}, color, degrees);
    }
    // Round ends; skipped when translucent, where the overlap would show darker.
    auto dot = [&](Vec2 at) {
        const Rect px = ToPixels({at.x - width / 2, at.y - width / 2, width, width});
        if (!Finite(px) || px.w <= 0 || px.h <= 0) return;
        if (SDL_Texture* texture = Texture(kCapKey, Cap))
            ScaledCopy(texture, kCapKey, nullptr, {px.x, px.y, px.w, px.h}, color);
    };
    if (length == 0) {
        dot(from);
    } else if (color.a >= 0.99f) {
        dot(from);
        dot(to);
    }
}

}  // namespace engine::sdl
