#pragma once
// The canvas on an SDL renderer: the game's canvas units fitted into the output with bars.
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "engine/sdl/fonts.h"
#include "engine/sprites.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

// Where a canvas of `canvas` units sits in an output of `width` x `height` pixels: as large as
// fits, centred.
struct Letterbox {
    float scale = 1;  // output pixels per canvas unit
    float offsetX = 0, offsetY = 0;
    int width = 0, height = 0;
    Vec2 canvasSize{1, 1};

    static Letterbox Fit(int width, int height, Vec2 canvas);
    Vec2 ToPixels(Vec2 canvas) const {
        return {offsetX + canvas.x * scale, offsetY + canvas.y * scale};
    }
    Vec2 ToCanvas(Vec2 pixels) const {
        return {(pixels.x - offsetX) / scale, (pixels.y - offsetY) / scale};
    }
};

class SdlCanvas final : public Canvas {
  public:
    // Draws the sprites `sprites` names (the game's), and "emoji:<text>" with the emoji font.
    SdlCanvas(SDL_Renderer* renderer, FontLibrary& fonts, Vec2 size, SpriteRegistry sprites);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void SetLetterbox(const Letterbox& box) {
        box_ = box;
        pictureKept_ = false;
        baseKept_ = false;
        baseInFrame_.clear();
        ApplyClip();  // the picture's bounds moved
    }
    // Whether the target holds the last frame between frames (an offscreen surface, a texture);
    // the backend says so. Lost again on a resize or a lost renderer, until the next full clear.
    void SetTargetKeepsPicture(bool keeps) {
        targetKeeps_ = keeps;
        pictureKept_ = false;
        baseKept_ = false;
        baseInFrame_.clear();
    }
    // The surface SDL's software renderer draws into (the offscreen surface, a software window's
    // surface), or null. On an ARGB8888 or XRGB8888 one the canvas makes its unscaled copies,
    // fills and kept base picture itself, with the pixels SDL would give at a fraction of the
    // cost. A window's surface is set again after each resize (SDL makes a new one).
    void SetSoftwareTarget(SDL_Surface* surface);
    const Letterbox& letterbox() const { return box_; }
    size_t cachedTextLines() const { return lines_.size(); }
    size_t cachedTextBytes() const { return lines_.bytes(); }
    static constexpr size_t kTextCacheBytes = 6u << 20;
    static constexpr size_t kTintCacheBytes = 1u << 20;
    const compose::TintCache& tintCache() const { return tints_; }
    // The three caches, for benchmarks that weigh their size against their hit rate.
    const TextureCache& textCache() const { return lines_; }
    const TextureCache& emojiCache() const { return emoji_; }
    const TextureCache& spriteCache() const { return sprites_; }
    const TextureCache& stretchCache() const { return stretches_; }
    // The bytes of the one scratch picture for stretches not kept.
    size_t scratchBytes() const {
        return static_cast<size_t>(scratchWidth_) * static_cast<size_t>(scratchHeight_) * 4;
    }
    const FontLibrary& fonts() const { return fonts_; }
    // The bytes of the sprites' art and nine-slice textures (kept for the session).
    size_t artBytes() const;
    size_t artCount() const { return textures_.size(); }
    void SetCacheBudgets(size_t textBytes, size_t emojiBytes, size_t spriteBytes) {
        lines_.SetCapacity(textBytes);
        emoji_.SetCapacity(emojiBytes);
        sprites_.SetCapacity(spriteBytes);
    }
    // Drops every cached texture; they are made again when next drawn. For a renderer that lost
    // its textures (an Android app coming back from the background).
    void ForgetTextures();
    // The frame is drawn: buffers only its drawing needed are given back, and the scratch picture
    // once no stretch has needed it for kScratchIdleFrames drawn frames.
    void FrameDrawn();
    static constexpr long kScratchIdleFrames = 60;

    Vec2 size() const override { return size_; }
    void Clear(Color top, Color bottom) override;
    void DrawSprite(std::string_view sprite, Rect rect, Color tint, float rotation) override;
    void DrawText(std::u16string_view text, const FontStyle& style, Color color, Rect rect,
                  TextAlign align, float rotation) override;
    void DrawLine(Vec2 from, Vec2 to, float width, Color color) override;
    // How many times a rounded sprite is drawn at one size before it gets a picture of its own
    // (1: at once, so what is drawn does not depend on what was drawn before); drawn into the base
    // picture, it gets one at once.
    void SetSightingsToSettle(int sightings) { sightingsToSettle_ = std::max(sightings, 1); }
    // Off: every scaled copy is left to SDL as it comes, stretched afresh (what the kept
    // stretches are compared against).
    void SetKeepsStretches(bool keeps) { keepsStretches_ = keeps; }
    bool KeepsPicture() const override { return targetKeeps_ && pictureKept_; }
    void SetClip(const Rect* clip) override;
    bool ExactUnderClip(std::string_view sprite, Rect rect, Color tint, float rotation) override;
    Rect OpaqueInside(std::string_view sprite, Rect rect, Color tint, float rotation) override;
    bool ClipAround(const Rect* region, const Rect& hole, int piece) override;
    bool ClipAroundBoth(const Rect* region, const Rect& first, const Rect& second,
                        int piece) override;
    void ClearAround(Color top, Color bottom, const Rect* region, const Rect& hole) override;
    bool HasBase() const override;
    bool KeepsBase() const override { return HasBase() && baseKept_; }
    void BeginBase() override;
    void BeginWholeBase() override;
    void EndBase() override;
    void RestoreBase() override;
    void RestoreBaseAround(const Rect* region, const Rect& hole) override;

  private:
    struct Piece;
    // The texture kept under `key`, painted by `paint` the first time; null (and one log line)
    // when it cannot be made. A nine-slice one must be kSliceSize square.
    SDL_Texture* Texture(const std::string& key, const std::function<Pixmap()>& paint,
                         bool nineSlice = false);
    SDL_Texture* MakeTexture(const Pixmap& art);
    // A sized sprite's picture: our own pixels on a software target, else a texture.
    TextureCache::Entry MakePicture(const Pixmap& art);
    void ApplyClip();
    // Whether the picture leaves bars of the output round it (letterboxed).
    bool HasLetterboxBars() const;
    // The region (null: the picture) as SetClip makes it, in pixels; false when it is empty.
    bool RegionArea(const Rect* region, SDL_Rect& area) const;
    // Piece `piece` (0 to 3) of `area` less the whole pixels inside `hole`; false when empty.
    bool PieceAround(const SDL_Rect& area, const Rect& hole, int piece, SDL_Rect& cut) const;
    // The base surface, made or remade for the target's size; false (logged, no base from now on)
    // when it cannot be.
    bool BaseSurfaceReady();
    // Before drawing over pixels under the current clip: where the base is still only in the
    // frame there, it is copied into the base surface first.
    void KeepBaseUnderClip();
    // The same for `area` (pixels of the output).
    void KeepBase(const SDL_Rect& area);
    // Where the canvas draws pixels itself, with SDL's queued draws landed first; empty when
    // everything goes through SDL. Our draws keep to `directClip_`, the clip SDL has too.
    compose::Target DirectTarget();
    // Blended, modulated by `modulation`: a picture kept to be copied again from its tinted
    // picture once it has one; one made for this copy (or refilled for the next) as it is.
    // `part` of the picture only, when given, with its corner at (x, y) as compose::Copy puts it.
    void DirectCopy(const compose::Target& target,
                    const std::shared_ptr<const compose::Picture>& picture, int x, int y,
                    SDL_Color modulation, const SDL_Rect* part = nullptr);
    void DirectCopy(const compose::Target& target, const compose::Picture& picture, int x, int y,
                    SDL_Color modulation, const SDL_Rect* part = nullptr);
    // With `key` (what the texture is kept under), a turned copy may come from a kept picture.
    void Copy(SDL_Texture* texture, const Piece& piece, Color tint, float rotation,
              const std::string* key = nullptr);
    // A turned copy with the pixels SDL's software renderer gives, from the turned picture made
    // once for that turn, size and centre; false when it is left to SDL.
    bool TurnedCopy(SDL_Texture* texture, const std::string& key, const Piece& piece, Color tint,
                    float rotation);
    // Draws by `draw` into a clear target `width` x `height` of its own, with no clip, and reads
    // its pixels into `argb` when asked; the frame's target and clip come back. The target (the
    // caller's), or null when it could not be made, drawn or read.
    SDL_Texture* DrawnIntoClear(int width, int height, const std::function<bool()>& draw,
                                std::vector<uint32_t>* argb);
    // A turned nine-slice mesh (16 vertices, `count` indices, one colour) with the pixels SDL's
    // software renderer gives, from the mesh filled once unblended; false when left to SDL.
    bool TurnedMesh(SDL_Texture* texture, const std::string& key, const SDL_Vertex* vertices,
                    const int* indices, int count, SDL_Color tint);
    // An unturned copy of `texture` (kept under `key`) scaled to `target`, with the pixels SDL's
    // software renderer gives: there, from a stretch of the source made once for that size.
    void ScaledCopy(SDL_Texture* texture, const std::string& key, const SDL_Rect* source,
                    const SDL_FRect& target, Color tint);
    // Stretches `source` of `from` over the top left `w` x `h` pixels of the target `into`, as
    // SDL's software renderer stretches a scaled copy before blending it. False when it cannot.
    // With `pixels`, they are read back into it too.
    bool Stretch(SDL_Texture* from, const SDL_Rect& source, SDL_Texture* into, int w, int h,
                 std::vector<uint32_t>* pixels = nullptr);
    // Draws a nine-slice texture (kept under `key`) into `rect` (pixels) with corners `corner`
    // pixels across, rotated about `pivot` (pixels).
    void NineSlice(SDL_Texture* texture, const std::string& key, Rect rect, float corner,
                   Color tint, float rotation, Vec2 pivot);
    // A rectangle of one colour (pixels), turned about `pivot`.
    void PlainRect(Rect px, Color tint, float rotation, Vec2 pivot);
    void Fill(const SDL_FRect& rect, SDL_Color colour);
    // Draws a rounded sprite with its shadow as one unscaled picture made for its pixel size;
    // false when it is better drawn piece by piece (too large, or a size seen only once).
    bool SizedSprite(std::string_view sprite, const SpriteArt& art, Rect px, Color tint);
    // Whether a rounded sprite drawn at the size `key` names gets its picture now.
    bool Settled(const std::string& key);
    // Whether a stretch, turn or slant seen again has been seen often enough to be kept.
    bool StretchSettled(const std::string& name);
    bool LargeSprite(std::string_view sprite, const SpriteArt& art, const RoundedSize& look,
                     float x0, float y0, Color tint);
    // A flat rect of the tint (canvas units), turned about its centre: lines are drawn with it.
    void Bar(Rect rect, Color tint, float rotation);
    void Emoji(std::string_view text, Rect rect, Color tint, float rotation);
    Rect ToPixels(Rect r) const;
    // The whole pixels of the picture's area on the output.
    SDL_Rect PictureArea() const;
    SDL_Rect OutwardPixels(const Rect& r) const;

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    Vec2 size_;
    SpriteRegistry art_;  // the game's sprites
    Letterbox box_;
    bool targetKeeps_ = false;
    bool pictureKept_ = false;
    bool clipped_ = false;
    SDL_Rect clip_{};        // pixels
    SDL_Rect directClip_{};  // the clip last given to SDL
    SDL_Surface* software_ = nullptr;
    // On a software target the base is a surface of our own: while it is drawn, the target's
    // pixels are swapped with it, so SDL's draws and ours both land in it.
    SDL_Surface* baseSurface_ = nullptr;
    bool baseSwapped_ = false;
    // A base drawn whole straight into the frame (the frame is drawn whole over it) is copied
    // into the base surface only where the frame is drawn over later, tile by tile: 1 where the
    // base is only in the frame still. Empty: the base surface holds all of it.
    static constexpr int kBaseTile = 64;  // pixels
    std::vector<uint8_t> baseInFrame_;
    int baseTileColumns_ = 0;
    size_t baseTilesInFrame_ = 0;
    bool drawingBaseInFrame_ = false;
    // The base picture, the size of the output, in the frame's format so copying it back is exact.
    SDL_Texture* base_ = nullptr;
    SDL_Texture* frameTarget_ = nullptr;  // the frame's target while drawing into the base
    bool inBase_ = false;
    bool baseKept_ = false;
    bool baseFailed_ = false;
    std::map<std::string, SDL_Texture*, std::less<>> textures_;
    std::map<SDL_Texture*, Color> sliceCentres_;  // the flat middle of each nine-slice texture
    // Bounded by bytes, so memory stays flat over a session whatever the screens draw. Sized on
    // a session of the built-in player at 1080 x 1920, its lookups replayed through caches of
    // other sizes: text answers 97.1 / 97.6 / 97.7 % at 5 / 6 / 10 MB; sprites 99.35 / 99.68 /
    // 99.75 % at 5 / 6 / 8 MB; emoji, drawn for one level's pictures, 99.60 % from 1 MB up.
    TextureCache lines_{kTextCacheBytes};
    TextureCache emoji_{1u << 20};
    TextureCache sprites_{6u << 20};  // rounded sprites with their shadows, one per pixel size
    std::unordered_map<std::string, int> spriteSightings_;
    // Where each rounded sprite's picture (by its cache key) is opaque, from its body's corner
    // (empty: nowhere worth it). The picture is the same each time it is made.
    std::unordered_map<std::string, SDL_Rect> solidMiddles_;
    // Scaled copies' stretches, one per source and pixel size; a size seen only once or twice (a
    // swelling emoji) is stretched into the one scratch picture instead. The disc behind the word
    // building tiles is 2.5 MB at 1080 x 1920: pushed out by a panel's buttons growing through
    // their sizes, it was stretched twice more into a scratch picture as large and kept again,
    // pushing everything else out, so the cache held 0.6 - 3 MB by turns and more of it late in a
    // session than early. Kept while asked for within the last 512 lookups (a few frames), it
    // stays, and the cache is full from the first levels on; replayed, a session stretches 15 %
    // fewer bytes, with 64.4 % of lookups answered instead of 65.7 %. A cold word building frame
    // needs the disc and about 0.4 MB more: at 2.75 MB it took twice as long.
    static constexpr uint64_t kStretchesLargeInUse = 512;
    static constexpr size_t kStretchBytes = 3u << 20;
    TextureCache stretches_{kStretchBytes, kStretchesLargeInUse};
    std::unordered_map<std::string, int> stretchSightings_;
    // Text lines, sprites and stretches copied again and again in one tint, kept tinted.
    compose::TintCache tints_{kTintCacheBytes};
    SDL_Texture* scratch_ = nullptr;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    // Drawn frames, and the one the scratch picture was last stretched into: kept between
    // frames so a swelling stretch does not make it anew each frame, it is otherwise whatever
    // was stretched last, up to a few MB, held for nothing.
    long framesDrawn_ = 0, scratchUsed_ = 0;
    // On our own target: the scratch picture's pixels, read back. Kept only while small.
    compose::Picture scratchPixels_;
    static constexpr size_t kKeptScratchPixelBytes = 64u << 10;
    // Where rounded sprites are painted before they become pictures: one buffer for all a
    // frame paints (a fresh one costs its page faults each time), given back when it is drawn.
    Pixmap paintScratch_;
    bool softwareRenderer_ = false;
    bool keepsStretches_ = true;
    int sightingsToSettle_ = 3;
    std::set<std::string, std::less<>> unknown_;
};

}  // namespace engine::sdl
