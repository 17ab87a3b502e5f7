#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace quilmar::sampledata {

// A small orthographic ray caster that renders the demo world's sprites from
// simple solids in the standard view of the demo maps:
//
//   gridSize 80, zoom 1, x = (0.5, -0.25, -0.25), y = (0, -1, 0), z = (0.5, 0.25, 0.25)
//
// so one tile step along map x moves (40, -20) pixels on screen, one step along
// map z (40, 20): 80 x 40-pixel tiles (TILE_SIZE 80), and one height unit is
// one pixel up. Solids are placed in tiles (u along map x, v along map z) and
// height units (h); the ray caster works in the metric space of that view (a
// tile edge is 40 * sqrt(2) long, a height unit 2 / sqrt(3)), in which the view
// is a true rotation: the camera looks down at 30 degrees, from the side of
// smaller x and larger z. Normals are given in screen space: x to the right, y
// down the screen, z towards the viewer.
//
// The sun of the demo maps shines from SUN (a direction in map space: towards
// smaller map x, up, a little towards larger map z), so shadows fall to the
// upper right; SUN_SCREEN is the same direction in screen space.
struct Vec {
    double x = 0, y = 0, z = 0;
    constexpr Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec operator*(double f) const { return {x * f, y * f, z * f}; }
    constexpr double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec normalized() const;
};

// Where a ray met a solid: position in tiles and height units, and the
// surface normal in map space (metric, unit length).
struct SurfacePoint {
    double u = 0, v = 0, h = 0;
    Vec normal;
};

struct Solid {
    enum class Kind { BOX, CYLINDER, CONE, SPHERE };
    Kind kind = Kind::BOX;
    // BOX: u0..u1, v0..v1, h0..h1. CYLINDER and CONE: axis at (u0, v0),
    // radius r (tiles), from h0 to h1 (the cone's apex at h1). SPHERE: centre
    // (u0, v0, h0), radius r (tiles).
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0, h0 = 0, h1 = 0, r = 0;
    // Colour 0xRRGGBB of a surface point.
    std::function<uint32_t(const SurfacePoint&)> colour;
    // Width of the soft silhouette of a sphere in pixels (0: hard edge).
    double softEdge = 0;
    // Whether the solid casts shadows.
    bool castsShadow = true;

    static Solid box(double u0, double u1, double v0, double v1, double h0, double h1, uint32_t rgb);
    static Solid cylinder(double u, double v, double r, double h0, double h1, uint32_t rgb);
    static Solid cone(double u, double v, double r, double h0, double h1, uint32_t rgb);
    static Solid sphere(double u, double v, double h, double r, uint32_t rgb);
};

// The source images of one sprite frame, in the forms the model conversion
// takes: ARGB colour, depth as palette indices (the tile coordinate along z
// read from the far edge, 80 per tile; index 255 marks no depth), ARGB normals
// coded as (n + 1) * 255 / 2, and a shadow mask (1 in shadow).
struct SpriteImages {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colour;
    std::vector<uint8_t> depth;
    std::vector<uint32_t> normals;
    std::vector<uint8_t> shadow;
    // The screen-space normal each opaque pixel was rendered with.
    std::vector<Vec> screenNormals;
};

class SpriteRenderer {
public:
    // The sun of the demo maps, towards the sun, in map space and in screen space.
    static Vec SUN();
    static Vec SUN_SCREEN();

    // A renderer for a footprint of width x depth tiles whose image reaches
    // extraU tiles further along map x (for shadows) and up to maxHeight.
    SpriteRenderer(int width, int depth, double extraU, double maxHeight);

    // Renders the solids. The image's left edge is the footprint's leftmost
    // corner and its bottom edge the lowest one, as the renderer places sprites.
    SpriteImages render(const std::vector<Solid>& solids) const;

    // A map-space direction in screen space.
    static Vec toScreen(const Vec& mapDirection);

private:
    int width, depth;
    int imageWidth, imageHeight;
};

// A value 0..1 from a position, for colour noise that is the same on every run.
double noise(int a, int b, int c);

}  // namespace quilmar::sampledata
