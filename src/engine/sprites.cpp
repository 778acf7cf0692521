/*
 * Builds sprite art and keeps it by name, admitting only art that has what its kind needs. The
 * factories just fill in a SpriteArt and check nothing. Add does the checking through Problem, and
 * on a refusal logs the first reason found and leaves the registry as it was.
 */
#include "engine/sprites.h"

#include <cmath>
#include <utility>

#include "engine/log.h"

namespace engine {

SpriteArt SpriteArt::Scaled(int width, int height, std::function<Pixmap(int, int)> paint) {
    SpriteArt art;
    art.kind = Kind::Picture;
    art.width = width;
    art.height = height;
    art.paint = std::move(paint);
    return art;
}

// Leaves `paintInto` empty; a caller that has one sets it on the result.
SpriteArt SpriteArt::RoundedBox(float corner, SpriteShadow shadow, std::function<Pixmap()> slice,
                                std::function<Pixmap()> shadowSlice,
                                std::function<Pixmap(const RoundedSize&, int*, int*)> paintAtSize) {
    SpriteArt art;
    art.kind = Kind::Rounded;
    art.corner = corner;
    art.shadow = shadow;
    art.slice = std::move(slice);
    art.shadowSlice = std::move(shadowSlice);
    art.paintAtSize = std::move(paintAtSize);
    return art;
}

namespace {

// Why `art` cannot be drawn; empty when it can.
std::string Problem(const SpriteArt& art) {
    switch (art.kind) {
        case SpriteArt::Kind::Fill:
            return {};
        case SpriteArt::Kind::Picture:
            if (art.width <= 0 || art.height <= 0) return "a picture needs a size";
            if (!art.paint) return "a picture needs a painter";
            return {};
        case SpriteArt::Kind::Rounded: {
            if (!art.slice || !art.paintAtSize)
                return "a rounded sprite needs its slice and painter";
            // The negated range also refuses NaN, which fails every comparison.
            if (!(art.corner >= 0 && art.corner <= 0.5f)) return "its corner is not 0 to 0.5";
            const SpriteShadow& s = art.shadow;
            if (!std::isfinite(s.alpha) || s.alpha < 0) return "its shadow's alpha is not usable";
            // At alpha 0 the slice, spread and drop go unchecked, as no shadow is drawn.
            if (s.alpha > 0) {
                if (!art.shadowSlice) return "a shadow needs its slice";
                // Spread 0.2 with drop 0.1 reaches 0.3 and is refused; 0.1 with 0.1 passes.
                if (!(s.spread >= 0 && s.drop >= 0 && s.spread + s.drop <= kMostShadowReach))
                    return "its shadow reaches past a quarter of the sprite's side";
            }
            return {};
        }
    }
    return "its kind is unknown";
}

}  // namespace

bool SpriteRegistry::Add(std::string name, SpriteArt art) {
    std::string problem;
    if (name.empty())
        problem = "a sprite needs a name";
    else if (name.rfind("emoji:", 0) == 0)
        problem = "\"emoji:\" names are the backend's own";
    else
        problem = Problem(art);
    if (!problem.empty()) {
        Log("render: sprite \"" + name + "\" not added: " + problem);
        return false;
    }
    // Replacing assigns into the existing map node, so a pointer from an earlier Find stays valid
    // and shows the new art.
    art_.insert_or_assign(std::move(name), std::move(art));
    return true;
}

const SpriteArt* SpriteRegistry::Find(std::string_view name) const {
    auto found = art_.find(name);
    return found == art_.end() ? nullptr : &found->second;
}

// Copies of the names, in the map's sorted order rather than the order added.
std::vector<std::string> SpriteRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(art_.size());
    for (const auto& [name, art] : art_) out.push_back(name);
    return out;
}

}  // namespace engine
