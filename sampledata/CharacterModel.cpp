/*
 * Builds the sample character's files from code. A fixed twelve-bone table gives rest positions;
 * addEllipsoid adds ellipsoid pieces into a MeshData of per-vertex positions, bone weights and
 * texture coordinates plus triangles; meshText turns that into the mesh text. animationText
 * samples per-bone channel functions over one cycle into frames, and humanTexture paints an atlas
 * whose rectangles match the UV rectangles humanData passes to addEllipsoid. Vertex offsets are
 * written relative to each bone's rest position at the same scale as the written skeleton, so
 * building and writing must use the same scale.
 */
#include "CharacterModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>

namespace quilmar::sampledata {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

struct Vec {
    float x = 0, y = 0, z = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(float s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The skeleton: father and rest offset from the father (from the origin for the root).
struct BoneDef {
    // -1 marks the root; every other father index is smaller than its child's, so following
    // fathers always ends at the root.
    int father;
    Vec offset;
};
// Indexed by BoneIndex, so the rows must stay in the enum's order. For example, the head's rest
// position is 80 + 15 + 20 + 22 = (0, 137, 0).
constexpr BoneDef BONES[CharacterModel::BONE_COUNT] = {
    {-1, {0, 80, 0}},                                            // pelvis
    {CharacterModel::PELVIS, {0, 15, 0}},                        // spine
    {CharacterModel::SPINE, {0, 20, 0}},                         // chest
    {CharacterModel::CHEST, {0, 22, 0}},                         // head
    {CharacterModel::CHEST, {17, 15, 0}},                        // upper arm left
    {CharacterModel::UPPER_ARM_L, {0, -27, 0}},                  // lower arm left
    {CharacterModel::CHEST, {-17, 15, 0}},                       // upper arm right
    {CharacterModel::UPPER_ARM_R, {0, -27, 0}},                  // lower arm right
    {CharacterModel::PELVIS, {9, -4, 0}},                        // upper leg left
    {CharacterModel::UPPER_LEG_L, {0, -38, 0}},                  // lower leg left
    {CharacterModel::PELVIS, {-9, -4, 0}},                       // upper leg right
    {CharacterModel::UPPER_LEG_R, {0, -38, 0}},                  // lower leg right
};

// The rest position of a bone in model space, for a skeleton scaled by scale.
Vec restPosition(int bone, float scale) {
    Vec p;
    // Sums the scaled offsets up the father chain. For example, LOWER_ARM_L at scale 1 gives
    // (0,80,0)+(0,15,0)+(0,20,0)+(17,15,0)+(0,-27,0) = (17, 103, 0).
    for (int b = bone; b >= 0; b = BONES[b].father) p = p + scale * BONES[b].offset;
    return p;
}

struct Influence {
    float weight;
    int bone;
};

// positions, weights and uvs run in parallel, one entry per vertex; faces hold absolute indices
// into them.
struct MeshData {
    std::vector<Vec> positions;
    std::vector<std::vector<Influence>> weights;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<int, 3>> faces;
};

struct UVRect {
    float u0, v0, u1, v1;
};

using WeightRule = std::function<std::vector<Influence>(const Vec&)>;

// The whole weight on one bone.
std::vector<Influence> rigid(int bone, const Vec&) { return {{1.0f, bone}}; }

// An ellipsoid (or its cap down to thetaMax from the top) as a grid of rings,
// every triangle wound counter-clockwise seen from outside.
void addEllipsoid(MeshData& m, Vec centre, Vec radii, int slices, int stacks, float thetaMax, UVRect uv,
                  const WeightRule& weigh) {
    // Faces use absolute indices, so this piece's vertices are numbered from the current end of
    // the mesh.
    const int base = static_cast<int>(m.positions.size());
    // Two texels inside the part's rectangle, so no neighbouring part bleeds in.
    constexpr float INSET = 2.0f / CharacterModel::TEXTURE_SIZE;
    // With TEXTURE_SIZE 256 the inset is 2/256 ≈ 0.0078 on each side.
    uv = {uv.u0 + INSET, uv.v0 + INSET, uv.u1 - INSET, uv.v1 - INSET};
    // Builds (stacks+1) × (slices+1) vertices, with theta running from the top (y = +radii.y) down
    // to thetaMax. The column j = slices repeats j = 0's position but takes u1, so the texture
    // closes the seam without wrapping.
    for (int i = 0; i <= stacks; ++i) {
        const float theta = thetaMax * static_cast<float>(i) / static_cast<float>(stacks);
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2 * PI * static_cast<float>(j) / static_cast<float>(slices);
            Vec p = centre + Vec{radii.x * std::sin(theta) * std::cos(phi), radii.y * std::cos(theta),
                                 radii.z * std::sin(theta) * std::sin(phi)};
            m.positions.push_back(p);
            m.weights.push_back(weigh(p));
            m.uvs.push_back({uv.u0 + (uv.u1 - uv.u0) * static_cast<float>(j) / static_cast<float>(slices),
                             uv.v0 + (uv.v1 - uv.v0) * static_cast<float>(i) / static_cast<float>(stacks)});
        }
    }
    // When the rings reach the bottom pole, the last ring collapses to one point, and the second
    // triangle of the last stack would be degenerate.
    const bool closedBottom = thetaMax >= PI;
    auto at = [&](int i, int j) { return base + i * (slices + 1) + j; };
    auto add = [&](int a, int b, int c) {
        const Vec pa = m.positions[static_cast<size_t>(a)];
        const Vec pb = m.positions[static_cast<size_t>(b)];
        const Vec pc = m.positions[static_cast<size_t>(c)];
        const Vec middle = (1.0f / 3.0f) * (pa + pb + pc);
        // If the normal points toward the centre, swapping two corners turns the winding
        // counter-clockwise from outside; the centroid test also holds for a partial cap.
        if (dot(cross(pb - pa, pc - pa), middle - centre) < 0) std::swap(b, c);
        m.faces.push_back({a, b, c});
    };
    // Ring 0 sits on the top pole, so the first triangle kind is skipped there. Each piece
    // therefore gets 2 · slices · (stacks − 1) triangles when closed; the head, with 14 slices and
    // 10 stacks, gets 252.
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            if (i > 0) add(at(i, j), at(i, j + 1), at(i + 1, j + 1));
            if (i < stacks - 1 || !closedBottom) add(at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
    }
}

// Four decimals, then trimmed. For example, 1.5 gives "1.5000" and then "1.5"; 2 gives "2." and
// then "2"; -0.00001 gives "-0.0000", then "-0", then "0".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    std::string s = text;
    // Trailing zeros say nothing; "-0" reads as 0.
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string boxLine(const std::array<float, 6>& b) {
    std::string line = "bBox =";
    for (float v : b) line += " " + number(v);
    return line + "\n";
}

std::array<float, 6> extent(const std::vector<Vec>& points) {
    // The order is min x, y, z, then max x, y, z. With no points the ±1e9 starting values come
    // back unchanged.
    std::array<float, 6> b{1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    for (const Vec& p : points) {
        b[0] = std::min(b[0], p.x), b[1] = std::min(b[1], p.y), b[2] = std::min(b[2], p.z);
        b[3] = std::max(b[3], p.x), b[4] = std::max(b[4], p.y), b[5] = std::max(b[5], p.z);
    }
    return b;
}

struct FaceList {
    float smoothingLimit;
    bool twoSided;
    // With one uv per vertex, a face's uv indices equal its vertex indices, so they are written as
    // a repeat of them.
    bool withUVs;
    std::vector<std::array<int, 3>> faces;
};

// A whole mesh file: one material line, the rest box, the skeleton scaled by
// scale, the vertices as offsets from their bones' rest positions, the texture
// coordinates (one per vertex) and the polygon lists.
std::string meshText(const std::string& material, const MeshData& m, float scale, const std::vector<FaceList>& lists) {
    std::string text = "# sample mesh written by quilmar_sampledata\n";
    text += "Materials\nnumberOfMaterials = 1\n" + material + "\n";
    text += "Header\n" + boxLine(extent(m.positions));
    text += "Bones\nnumberOfBones = " + std::to_string(CharacterModel::BONE_COUNT) + "\n";
    for (int b = 0; b < CharacterModel::BONE_COUNT; ++b) {
        const Vec o = scale * BONES[b].offset;
        // Each bone line reads index, father, then the scaled offset and three zeros.
        text += std::to_string(b) + ", " + std::to_string(BONES[b].father) + ", " + number(o.x) + " " + number(o.y) +
                " " + number(o.z) + " 0 0 0\n";
    }
    text += "Vertices\nnumberOfVertices = " + std::to_string(m.positions.size()) + "\n";
    for (size_t i = 0; i < m.positions.size(); ++i) {
        std::string line;
        for (const Influence& w : m.weights[i]) {
            // The offset is taken from the bone's rest position at the skeleton's scale, so the
            // helmet's vertices are measured against a 0.9 skeleton.
            const Vec d = m.positions[i] - restPosition(w.bone, scale);
            if (!line.empty()) line += ", ";
            // Influences are separated by commas; each gives weight, offset and bone index.
            line += number(w.weight) + " " + number(d.x) + " " + number(d.y) + " " + number(d.z) + " " +
                    std::to_string(w.bone);
        }
        text += line + "\n";
    }
    text += "UVCoords\nnumberOfUVCoords = " + std::to_string(m.uvs.size()) + "\n";
    for (const auto& uv : m.uvs) text += number(uv[0]) + " " + number(uv[1]) + "\n";
    for (const FaceList& list : lists) {
        text += "Model\nsmoothingLimit = " + number(list.smoothingLimit) + "\nnumberOfFaces = " +
                std::to_string(list.faces.size()) + "\ntwoSided = " + (list.twoSided ? "true" : "false") + "\n";
        for (const auto& f : list.faces) {
            text += "0 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]);
            if (list.withUVs) {
                text += " " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]);
            }
            text += "\n";
        }
    }
    return text;
}

MeshData humanData() {
    MeshData m;
    // Returns a weight rule that binds every vertex rigidly to bone b.
    auto bone = [](int b) { return [b](const Vec& p) { return rigid(b, p); }; };
    const Vec head = restPosition(CharacterModel::HEAD, 1.0f);
    // The head bone rests at y 137, so this sphere is centred at y 147 and spans 136 to 158.
    addEllipsoid(m, head + Vec{0, 10, 0}, {10, 11, 10}, 14, 10, PI, {0.0f, 0.0f, 0.5f, 0.25f},
                 bone(CharacterModel::HEAD));
    // The trunk bends between spine and chest: its weights blend with height.
    addEllipsoid(m, {0, 113, 0}, {15, 20, 9}, 16, 10, PI, {0.5f, 0.0f, 1.0f, 0.25f}, [](const Vec& p) {
        // The blend runs from y 100 to 115; 115 is the chest's rest height. For example, y 107.5
        // gives t 0.5, half spine and half chest, and the two weights always sum to 1.
        const float t = std::clamp((p.y - 100.0f) / 15.0f, 0.0f, 1.0f);
        if (t <= 0.0f) return std::vector<Influence>{{1.0f, CharacterModel::SPINE}};
        if (t >= 1.0f) return std::vector<Influence>{{1.0f, CharacterModel::CHEST}};
        return std::vector<Influence>{{1.0f - t, CharacterModel::SPINE}, {t, CharacterModel::CHEST}};
    });
    addEllipsoid(m, {0, 84, 0}, {14, 10, 9}, 16, 8, PI, {0.0f, 0.25f, 0.5f, 0.5f}, bone(CharacterModel::PELVIS));
    for (int side = 0; side < 2; ++side) {
        const int upperArm = side == 0 ? CharacterModel::UPPER_ARM_L : CharacterModel::UPPER_ARM_R;
        const int lowerArm = side == 0 ? CharacterModel::LOWER_ARM_L : CharacterModel::LOWER_ARM_R;
        const int upperLeg = side == 0 ? CharacterModel::UPPER_LEG_L : CharacterModel::UPPER_LEG_R;
        const int lowerLeg = side == 0 ? CharacterModel::LOWER_LEG_L : CharacterModel::LOWER_LEG_R;
        addEllipsoid(m, restPosition(upperArm, 1) + Vec{0, -12, 0}, {5, 15, 5}, 12, 7, PI,
                     {0.5f, 0.25f, 0.75f, 0.5f}, bone(upperArm));
        addEllipsoid(m, restPosition(lowerArm, 1) + Vec{0, -12, 0}, {4.5f, 14, 4.5f}, 12, 7, PI,
                     {0.75f, 0.25f, 1.0f, 0.5f}, bone(lowerArm));
        addEllipsoid(m, restPosition(upperLeg, 1) + Vec{0, -19, 0}, {7, 21, 7}, 12, 7, PI,
                     {0.0f, 0.5f, 0.5f, 0.75f}, bone(upperLeg));
        addEllipsoid(m, restPosition(lowerLeg, 1) + Vec{0, -17, 0}, {5.5f, 19, 5.5f}, 12, 7, PI,
                     {0.5f, 0.5f, 1.0f, 0.75f}, bone(lowerLeg));
        // The lower leg bone rests at y 80 − 4 − 38 = 38; the foot is a separate piece near the
        // ground, shifted 4 toward +z, the way the face looks, and moves with the lower leg.
        const Vec foot = restPosition(lowerLeg, 1);
        addEllipsoid(m, {foot.x, 3, 4}, {5, 3, 9}, 12, 6, PI, {0.0f, 0.75f, 0.5f, 1.0f}, bone(lowerLeg));
    }
    return m;
}

// The channels of one animated bone and their value per frame phase (0 .. 2π).
struct Channel {
    int bone;
    int8_t flag;
    std::function<float(float)> value;
};

// The stored imaginary part of a turn by angle about one axis: the real part
// is rebuilt non-positive, so the stored part is negated.
float turn(float angle) { return -std::sin(angle / 2.0f); }

// Bone lines give father, the OR of the bone's channel flags and its unscaled offset. Each frame
// then gives one line per animated bone only.
std::string animationText(int fps, int frames, const std::vector<Channel>& channels) {
    std::string text = "# sample animation written by quilmar_sampledata\nHeader\nfps = " + std::to_string(fps) +
                       "\nBones\nnumberOfBones = " + std::to_string(CharacterModel::BONE_COUNT) + "\n";
    int flags[CharacterModel::BONE_COUNT] = {};
    for (const Channel& c : channels) flags[c.bone] |= c.flag;
    for (int b = 0; b < CharacterModel::BONE_COUNT; ++b) {
        const Vec o = BONES[b].offset;
        text += std::to_string(BONES[b].father) + ", " + std::to_string(flags[b]) + ", " + number(o.x) + " " +
                number(o.y) + " " + number(o.z) + " 0 0 0\n";
    }
    for (int f = 0; f < frames; ++f) {
        // The phase stops one step short of 2π, so the last frame leads back into the first. For
        // example, with 16 frames, frame 4 has phase π/2.
        const float phase = 2 * PI * static_cast<float>(f) / static_cast<float>(frames);
        // One box that holds every pose of the figure.
        text += "Frame\n" + boxLine({-40, 0, -40, 40, 165, 40});
        for (int b = 0; b < CharacterModel::BONE_COUNT; ++b) {
            if (flags[b] == 0) continue;
            std::string line;
            // Channels in the order TX, TY, TZ, QX, QY, QZ.
            for (int8_t flag = 1; flag <= 32; flag = static_cast<int8_t>(flag << 1)) {
                for (const Channel& c : channels) {
                    if (c.bone != b || c.flag != flag) continue;
                    if (!line.empty()) line += " ";
                    line += number(c.value(phase));
                }
            }
            text += line + "\n";
        }
    }
    return text;
}

constexpr int8_t TY = 2;
constexpr int8_t QX = 8;
constexpr int8_t QY = 16;
constexpr int8_t QZ = 32;

// Adds delta to each of red, green and blue, clamps each to 0..255 and sets alpha to 0xFF. For
// example, 0xE0B090 with +6 gives 0xFFE6B696.
uint32_t mix(uint32_t colour, int delta) {
    auto channel = [&](int shift) {
        int c = static_cast<int>((colour >> shift) & 0xFF) + delta;
        return static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// The text goes to a ".part" file and is renamed over the target only once the whole write
// succeeded, so a failed write leaves any earlier file in place.
bool writeText(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::filesystem::path scratch = file;
    scratch += ".part";
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out << text;
        // If opening failed, the stream is already failed, so this test also catches it.
        if (!out.flush()) {
            error = "cannot write " + scratch.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(scratch, file, ec);
    if (ec) error = "cannot rename " + scratch.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

// One one-sided list of all faces, with UVs; by the per-piece count this is 2,156 triangles.
std::string CharacterModel::humanMesh() {
    MeshData m = humanData();
    return meshText("FFFFFF human.png", m, 1.0f, {{0.0f, false, true, m.faces}});
}

std::string CharacterModel::helmetMesh() {
    // Made for a figure nine tenths the size of the human: the dome sits on
    // the head bone, the brim is a flat ring seen from both sides.
    constexpr float SCALE = 0.9f;
    MeshData m;
    const Vec centre = restPosition(HEAD, SCALE) + Vec{0, 9 * SCALE, 0};
    const float radius = 11.5f * SCALE;
    const float thetaMax = PI * 0.55f;
    auto onHead = [](const Vec& p) { return rigid(HEAD, p); };
    // thetaMax is below π, so the cap's lowest ring is open and its last stack keeps both triangle
    // kinds: 16 + 5 · 32 = 176 triangles.
    addEllipsoid(m, centre, {radius, radius * 1.05f, radius}, 16, 6, thetaMax, {0, 0, 1, 1}, onHead);
    std::vector<std::array<int, 3>> dome = m.faces;
    m.faces.clear();
    const int slices = 16;
    const int base = static_cast<int>(m.positions.size());
    // These are the height and ring radius of the cap's last ring as addEllipsoid computes them,
    // so the brim's inner edge lies on the dome's rim.
    const float y = centre.y + radius * 1.05f * std::cos(thetaMax);
    const float inner = radius * std::sin(thetaMax);
    const float outer = inner + 3.0f * SCALE;
    for (int j = 0; j <= slices; ++j) {
        const float phi = 2 * PI * static_cast<float>(j) / static_cast<float>(slices);
        // Vertices interleave: inner at base + 2j, outer at base + 2j + 1.
        for (float r : {inner, outer}) {
            Vec p{centre.x + r * std::cos(phi), y, centre.z + r * std::sin(phi)};
            m.positions.push_back(p);
            m.weights.push_back(onHead(p));
            m.uvs.push_back({static_cast<float>(j) / slices, r == inner ? 0.0f : 1.0f});
        }
    }
    std::vector<std::array<int, 3>> brim;
    for (int j = 0; j < slices; ++j) {
        // a and b are the inner and outer vertices at j, and d and c the inner and outer at j + 1.
        // The brim is two-sided, so its winding does not matter.
        const int a = base + 2 * j, b = a + 1, c = a + 3, d = a + 2;
        brim.push_back({a, d, c});
        brim.push_back({a, c, b});
    }
    // SCALE is passed so the skeleton lines and the vertex offsets both use the 0.9 skeleton.
    return meshText("A8A8B8", m, SCALE, {{0.0f, false, false, dome}, {0.0f, true, false, brim}});
}

std::string CharacterModel::idleAnimation() {
    // Twelve frames at 12 fps loop once a second; the right arm's roll mirrors the left's.
    return animationText(12, 12, {
                                     {SPINE, QX, [](float p) { return turn(0.03f * std::sin(p)); }},
                                     {HEAD, QY, [](float p) { return turn(0.12f * std::sin(p)); }},
                                     {UPPER_ARM_L, QZ, [](float p) { return turn(0.06f + 0.03f * std::sin(p)); }},
                                     {UPPER_ARM_R, QZ, [](float p) { return turn(-0.06f - 0.03f * std::sin(p)); }},
                                 });
}

std::string CharacterModel::walkAnimation() {
    // 16 frames at 24 fps. The pelvis height runs from 78.5 to 80, its rest offset; it peaks at
    // phases 0 and π and dips twice per cycle. The legs swing in opposite sine; each lower leg's
    // bend is 0 at one end of the cycle and 0.7 half a cycle later.
    return animationText(24, 16, {
                                     {PELVIS, TY, [](float p) { return 78.5f + 1.5f * std::fabs(std::cos(p)); }},
                                     {CHEST, QY, [](float p) { return turn(0.08f * std::sin(p)); }},
                                     {UPPER_ARM_L, QX, [](float p) { return turn(-0.45f * std::sin(p)); }},
                                     {LOWER_ARM_L, QX, [](float p) { return turn(-0.25f - 0.1f * std::sin(p)); }},
                                     {UPPER_ARM_R, QX, [](float p) { return turn(0.45f * std::sin(p)); }},
                                     {LOWER_ARM_R, QX, [](float p) { return turn(-0.25f + 0.1f * std::sin(p)); }},
                                     {UPPER_LEG_L, QX, [](float p) { return turn(0.5f * std::sin(p)); }},
                                     {LOWER_LEG_L, QX, [](float p) { return turn(0.35f - 0.35f * std::cos(p)); }},
                                     {UPPER_LEG_R, QX, [](float p) { return turn(-0.5f * std::sin(p)); }},
                                     {LOWER_LEG_R, QX, [](float p) { return turn(0.35f + 0.35f * std::cos(p)); }},
                                 });
}

RgbaImage CharacterModel::humanTexture() {
    RgbaImage image;
    image.width = image.height = TEXTURE_SIZE;
    image.pixels.resize(static_cast<size_t>(TEXTURE_SIZE) * TEXTURE_SIZE);
    constexpr uint32_t SKIN = 0xE0B090, HAIR = 0x5A3A1E, SHIRT = 0x3050A0, TROUSERS = 0x604830, BOOTS = 0x302010;
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            // Pixel centres, so u and v stay inside 0..1.
            const float u = (static_cast<float>(x) + 0.5f) / TEXTURE_SIZE;
            const float v = (static_cast<float>(y) + 0.5f) / TEXTURE_SIZE;
            // Local coordinates inside the part's rectangle of the atlas.
            const float lu = std::fmod(u, 0.5f) * 2.0f;
            const float lv = std::fmod(v, 0.25f) * 4.0f;
            uint32_t colour;
            if (v < 0.25f && u < 0.5f) {
                // Head: the face looks along +z, a quarter round the rings.
                const bool hair = lv < 0.35f || (lv < 0.75f && std::fabs(lu - 0.75f) < 0.2f);
                const bool eye = std::fabs(lv - 0.5f) < 0.04f && std::fabs(std::fabs(lu - 0.25f) - 0.035f) < 0.012f;
                const bool mouth = std::fabs(lv - 0.68f) < 0.015f && std::fabs(lu - 0.25f) < 0.03f;
                colour = eye ? 0x203050 : mouth ? 0xA04040 : hair ? HAIR : SKIN;
            } else if (v < 0.25f) {
                // The trunk has horizontal stripes every tenth of its height and a dark band below
                // lv 0.88.
                colour = lv > 0.88f ? 0x402810 : (static_cast<int>(lv * 10) % 2 == 0 ? SHIRT : 0x3860B0);
            } else if (v < 0.5f) {
                // This row holds pelvis, upper arm and lower arm, in that order along u, as
                // humanData maps them.
                colour = u < 0.5f ? TROUSERS : u < 0.75f ? SHIRT : SKIN;
            } else if (v < 0.75f) {
                colour = u < 0.5f ? TROUSERS : 0x503C28;
            } else {
                colour = u < 0.5f ? BOOTS : 0x808080;
            }
            // A little fixed grain, so the texture shows its mapping.
            const uint32_t hash = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
            image.pixels[static_cast<size_t>(y) * TEXTURE_SIZE + static_cast<size_t>(x)] =
                mix(colour, static_cast<int>(hash % 13u) - 6);
        }
    }
    return image;
}

bool CharacterModel::writeHuman(const std::filesystem::path& folder, std::string& error) {
    // && stops at the first failure, so later files stay unwritten and error keeps that step's
    // message.
    return writeText(folder / "human.mesh", humanMesh(), error) &&
           writeText(folder / "human_idle.anim", idleAnimation(), error) &&
           writeText(folder / "human_walk.anim", walkAnimation(), error) &&
           PngFile::writeRgba(folder / "human.png", humanTexture(), error);
}

bool CharacterModel::writeHelmet(const std::filesystem::path& folder, std::string& error) {
    return writeText(folder / "helmet.mesh", helmetMesh(), error);
}

}  // namespace quilmar::sampledata
