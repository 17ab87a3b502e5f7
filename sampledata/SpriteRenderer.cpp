/*
 * Casts one parallel ray per pixel into a list of solids and fills the colour, depth, normal and
 * shadow images of a sprite frame. render builds the ray for each pixel centre and asks intersect
 * for the nearest hit among the solids. intersect handles boxes with a slab test and cylinders,
 * cones and spheres with the quadratic roots found by root. inShadow casts a second ray towards
 * SUN from the hit point, or from the floor under an empty pixel. Positions go into metric space
 * through metric and come back by dividing by TILE and HEIGHT.
 */
#include "SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quilmar::sampledata {

namespace {

// Metric lengths of one tile edge (40 sqrt 2) and one height unit (2 / sqrt 3) in the standard view.
constexpr double TILE = 56.568542494923802;
constexpr double HEIGHT = 1.1547005383792515;

// The camera's screen axes in map space: right, down the screen, towards the viewer.
constexpr Vec RIGHT{0.70710678118654752, 0, 0.70710678118654752};
// The three axes are orthonormal (each has length 1 and their pairwise dot products are 0), so
// toScreen is a pure rotation and one metric unit across the view is one screen pixel.
constexpr Vec DOWN{-0.35355339059327376, -0.86602540378443865, 0.35355339059327376};
constexpr Vec TOWARDS{-0.61237243569579452, 0.5, 0.61237243569579452};

// Infinity marks "no hit": Hit starts with it, so any real hit compares smaller, and root returns
// it on failure.
constexpr double NONE = std::numeric_limits<double>::infinity();
// Below this, a leading coefficient or a ray component counts as zero, which avoids dividing by a
// near-zero value.
constexpr double EPSILON = 1e-6;

// Maps u to x, h to y and v to z; for example (1, 0, 2) becomes (56.57, 2.31, 0).
Vec metric(double u, double v, double h) { return {u * TILE, h * HEIGHT, v * TILE}; }

// lambda is the distance along the ray in units of its direction vector, normal is in metric map
// space, and coverage (0..1) lets sphere edges fade.
struct Hit {
    double lambda = NONE;
    Vec normal;
    double coverage = 1.0;
};

// The smaller root of a x^2 + b x + c above min that passes accept, or NONE.
template <typename Accept>
double root(double a, double b, double c, double min, Accept accept) {
    // A near-zero a would make the equation linear; it is treated as a miss.
    if (std::fabs(a) < EPSILON) return NONE;
    double disc = b * b - 4 * a * c;
    if (disc < 0) return NONE;
    double s = std::sqrt(disc);
    double r1 = (-b - s) / (2 * a), r2 = (-b + s) / (2 * a);
    // The swap keeps r1 the smaller root when a is negative, which the cone's coefficient can be.
    if (r1 > r2) std::swap(r1, r2);
    // Both roots are tried in order, so a nearer root rejected by accept (for example one outside
    // the height range) falls through to the farther one.
    if (r1 > min && accept(r1)) return r1;
    if (r2 > min && accept(r2)) return r2;
    return NONE;
}

// Returns the nearest hit of the ray o + lambda d with lambda > min, or a Hit with lambda NONE.
Hit intersect(const Solid& s, const Vec& o, const Vec& d, double min) {
    Hit hit;
    switch (s.kind) {
        case Solid::Kind::BOX: {
            Vec lo = metric(s.u0, s.v0, s.h0), hi = metric(s.u1, s.v1, s.h1);
            double enter = -NONE, leave = NONE;
            Vec normal;
            const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
            const double los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
            for (int axis = 0; axis < 3; ++axis) {
                // A ray parallel to this slab can only hit the box if its origin lies between the
                // two planes.
                if (std::fabs(ds[axis]) < EPSILON) {
                    if (os[axis] < los[axis] || os[axis] > his[axis]) return hit;
                    continue;
                }
                double t1 = (los[axis] - os[axis]) / ds[axis], t2 = (his[axis] - os[axis]) / ds[axis];
                double sign = -1;
                // The normal faces against the ray on the entry face: a ray moving towards +
                // enters through lo (normal -1), and the swapped case enters through hi (normal
                // +1).
                if (t1 > t2) std::swap(t1, t2), sign = 1;
                // The box is entered through the slab entered last, so the normal follows the axis
                // with the largest entry time.
                if (t1 > enter) {
                    enter = t1;
                    normal = Vec{axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
                }
                leave = std::min(leave, t2);
            }
            // The slabs must overlap, and an entry at or behind min (an origin inside the box)
            // counts as a miss.
            if (enter <= leave && enter > min) hit = {enter, normal, 1.0};
            break;
        }
        case Solid::Kind::CYLINDER:
        case Solid::Kind::CONE: {
            // Only x and z of the axis matter here; heights are compared with the origin's y
            // directly.
            Vec c = metric(s.u0, 0, 0) + Vec{0, 0, s.v0 * TILE};
            const double radius = s.r * TILE, y0 = s.h0 * HEIGHT, y1 = s.h1 * HEIGHT;
            const double ox = o.x - c.x, oz = o.z - c.z, oy = o.y;
            auto yAt = [&](double l) { return oy + l * d.y; };
            if (s.kind == Solid::Kind::CYLINDER) {
                // The side solves |horizontal offset|² = r² and accepts only points between y0 and
                // y1.
                double l = root(d.x * d.x + d.z * d.z, 2 * (ox * d.x + oz * d.z), ox * ox + oz * oz - radius * radius,
                                min, [&](double t) { return yAt(t) >= y0 && yAt(t) <= y1; });
                if (l < hit.lambda) hit = {l, Vec{ox + l * d.x, 0, oz + l * d.z}.normalized(), 1.0};
                // The top disc at y1 wins where the ray crosses that plane within the radius and
                // nearer than the side hit.
                if (std::fabs(d.y) > EPSILON) {
                    double top = (y1 - oy) / d.y;
                    double px = ox + top * d.x, pz = oz + top * d.z;
                    if (top > min && top < hit.lambda && px * px + pz * pz <= radius * radius)
                        hit = {top, Vec{0, 1, 0}, 1.0};
                }
            } else {
                // The radius shrinks linearly to 0 at the apex, so x² + z² = a2 (y1 - y)²; for
                // example r = 56.57 and y1 - y0 = 113.14 give a2 = 0.25.
                const double a2 = (radius / (y1 - y0)) * (radius / (y1 - y0));
                // Since y1 - y(l) = w - l d.y, expanding the cone equation gives the three
                // coefficients below; the height check also drops the mirrored cone above the
                // apex.
                const double w = y1 - oy;
                double l = root(d.x * d.x + d.z * d.z - a2 * d.y * d.y, 2 * (ox * d.x + oz * d.z) + 2 * a2 * w * d.y,
                                ox * ox + oz * oz - a2 * w * w, min,
                                [&](double t) { return yAt(t) >= y0 && yAt(t) <= y1; });
                if (l < NONE) {
                    Vec p{ox + l * d.x, yAt(l), oz + l * d.z};
                    // This is half the gradient of x² + z² - a2 (y1 - y)², which points out of the
                    // cone.
                    hit = {l, Vec{p.x, a2 * (y1 - p.y), p.z}.normalized(), 1.0};
                }
            }
            break;
        }
        case Solid::Kind::SPHERE: {
            Vec c = metric(s.u0, s.v0, s.h0);
            const double radius = s.r * TILE;
            Vec oc = o - c;
            // Solves |oc + l d|² = r² for the sphere.
            double l = root(d.dot(d), 2 * oc.dot(d), oc.dot(oc) - radius * radius, min, [](double) { return true; });
            if (l == NONE) break;
            Vec p = oc + d * l;
            double coverage = 1.0;
            if (s.softEdge > 0) {
                // Distance of the ray from the centre: the silhouette fades over softEdge pixels.
                double along = -oc.dot(d);
                double dist = (oc + d * along).dot(oc + d * along);
                // For example, radius 20, softEdge 2 and a ray passing 19 from the centre give
                // coverage 0.5.
                coverage = std::clamp((radius - std::sqrt(dist)) / s.softEdge, 0.0, 1.0);
            }
            hit = {l, p.normalized(), coverage};
            break;
        }
    }
    return hit;
}

bool inShadow(const std::vector<Solid>& solids, const Vec& point) {
    for (const Solid& s : solids)
        if (s.castsShadow && intersect(s, point, SpriteRenderer::SUN(), 1e-3).lambda < NONE) return true;
    return false;
}

// Maps -1..1 to 0..255: -1 gives 0, 0 gives 128 (127.5 rounded) and 1 gives 255.
uint32_t channel(double n) { return static_cast<uint32_t>(std::lround(std::clamp((n + 1) * 127.5, 0.0, 255.0))); }

}  // namespace

Vec Vec::normalized() const {
    double length = std::sqrt(dot(*this));
    // A zero vector is returned unchanged.
    return length > 0 ? *this * (1 / length) : *this;
}

Vec SpriteRenderer::SUN() { return Vec{-1.0, 1.3, 0.4}.normalized(); }

Vec SpriteRenderer::SUN_SCREEN() { return toScreen(SUN()); }

Vec SpriteRenderer::toScreen(const Vec& n) { return {n.dot(RIGHT), n.dot(DOWN), n.dot(TOWARDS)}; }

Solid Solid::box(double u0, double u1, double v0, double v1, double h0, double h1, uint32_t rgb) {
    Solid s;
    s.kind = Kind::BOX;
    s.u0 = u0, s.u1 = u1, s.v0 = v0, s.v1 = v1, s.h0 = h0, s.h1 = h1;
    s.colour = [rgb](const SurfacePoint&) { return rgb; };
    return s;
}

Solid Solid::cylinder(double u, double v, double r, double h0, double h1, uint32_t rgb) {
    // With u0 = u1 and v0 = v1, the axis lands where intersect reads it.
    Solid s = box(u, u, v, v, h0, h1, rgb);
    s.kind = Kind::CYLINDER;
    s.r = r;
    return s;
}

Solid Solid::cone(double u, double v, double r, double h0, double h1, uint32_t rgb) {
    Solid s = cylinder(u, v, r, h0, h1, rgb);
    s.kind = Kind::CONE;
    return s;
}

Solid Solid::sphere(double u, double v, double h, double r, uint32_t rgb) {
    Solid s = box(u, u, v, v, h, h, rgb);
    s.kind = Kind::SPHERE;
    s.r = r;
    return s;
}

SpriteRenderer::SpriteRenderer(int width, int depth, double extraU, double maxHeight)
    : width(width), depth(depth) {
    // Each tile along x or z moves 40 pixels right and 20 up or down; for example 2 x 1 tiles,
    // extraU 0.5 and maxHeight 60 give 141 x 132 pixels.
    const double tiles = width + extraU + depth;
    imageWidth = static_cast<int>(std::ceil(40 * tiles)) + 1;
    imageHeight = static_cast<int>(std::ceil(20 * tiles + maxHeight)) + 2;
}

SpriteImages SpriteRenderer::render(const std::vector<Solid>& solids) const {
    SpriteImages out;
    out.width = imageWidth;
    out.height = imageHeight;
    const size_t count = static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight);
    out.colour.assign(count, 0);
    out.depth.assign(count, 255);
    out.normals.assign(count, 0);
    out.shadow.assign(count, 0);
    out.screenNormals.assign(count, Vec{});
    // Every ray is parallel and points away from the viewer.
    const Vec direction = TOWARDS * -1.0;
    for (int py = 0; py < imageHeight; ++py) {
        for (int px = 0; px < imageWidth; ++px) {
            // The screen point of the pixel's centre, relative to the footprint's origin corner.
            const double sx = px + 0.5, sy = py + 0.5 + 20.0 * depth - imageHeight;
            // Starting 4000 units towards the viewer puts the eye in front of every solid.
            const Vec eye = RIGHT * sx + DOWN * sy + TOWARDS * 4000.0;
            Hit best;
            const Solid* solid = nullptr;
            for (const Solid& s : solids) {
                Hit hit = intersect(s, eye, direction, 0.0);
                // Fully faded sphere fringes are skipped, so the ray can hit what lies behind
                // them.
                if (hit.lambda < best.lambda && hit.coverage > 0) best = hit, solid = &s;
            }
            const size_t i = static_cast<size_t>(py) * static_cast<size_t>(imageWidth) + static_cast<size_t>(px);
            if (solid == nullptr) {
                // The floor under the pixel: floor shadow where the sun is hidden.
                const double floor = eye.y / -direction.y;
                if (inShadow(solids, eye + direction * floor)) out.shadow[i] = 1;
                continue;
            }
            const Vec p = eye + direction * best.lambda;
            SurfacePoint point{p.x / TILE, p.z / TILE, p.y / HEIGHT, best.normal};
            // Alpha comes from coverage; the top byte of the solid's colour is dropped.
            const uint32_t alpha = static_cast<uint32_t>(std::lround(best.coverage * 255));
            out.colour[i] = alpha << 24 | (solid->colour(point) & 0xFFFFFF);
            // 80 per tile counted from v = depth; for example depth 2 and v 0.5 give 120. The
            // clamp to 254 keeps 255 free for "no depth".
            out.depth[i] = static_cast<uint8_t>(std::clamp<long>(std::lround(80.0 * (depth - point.v)), 0, 254));
            const Vec n = toScreen(best.normal);
            out.screenNormals[i] = n;
            out.normals[i] = 0xFF000000u | channel(n.x) << 16 | channel(n.y) << 8 | channel(n.z);
            // The shadow ray starts half a unit off the surface along the normal, so the surface
            // does not shadow itself.
            if (inShadow(solids, p + best.normal * 0.5)) out.shadow[i] = 1;
        }
    }
    return out;
}

// Hashes three integers with wrapping unsigned arithmetic, so equal inputs always give the same
// value.
double noise(int a, int b, int c) {
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u +
                 static_cast<uint32_t>(c) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits divided by 65535 give 0..1 with both ends included.
    return (h & 0xFFFF) / 65535.0;
}

}  // namespace quilmar::sampledata
