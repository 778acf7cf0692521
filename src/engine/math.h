/*
 * Small value types for positions, colours and rectangles, with the arithmetic that layout,
 * movement and drawing share. Vectors compare exactly, while colours compare within a tolerance.
 */
#pragma once
#include <cmath>

namespace engine {

// Canvas coordinates: origin top-left, x to the right, y downwards, in canvas units.
struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec2 xy() const { return {x, y}; }
};

inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Maps 0..255 to 0..1 without clamping: 51 becomes 0.2, and a value above 255 gives a
    // component above 1.
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // The engine's colour equality: squared component differences summing below 1e-10.
    friend bool operator==(Color p, Color q) {
        // A lone difference of 0.00001 is about the limit. One byte step, 1/255, squares to about
        // 0.000015, so neighbouring byte colours still differ.
        float dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b, da = p.a - q.a;
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }
};

inline constexpr Color kWhite{1, 1, 1, 1};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size
    // All four edges count as inside, so two rects that touch both contain a point on their shared
    // edge.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

}  // namespace engine
