#include "DemoMap.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "RecordBytes.h"

namespace quilmar::sampledata {

namespace {

constexpr int32_t SHAPE_SHIFTER = 1, WATER = 2, INDOOR_TRIGGER = 4, HAS_GROUPS = 8;
constexpr int32_t RECORD_VERSION = 7;
// Floor tiles are 2 units high; everything else stands on them.
constexpr int32_t ON_FLOOR = 2;
// The two houses of a cell: the first's corner tile in the cell, the second's x step.
constexpr int HOUSE_X = 6, HOUSE_Z = 6, HOUSE_STEP = 12;

std::string model(const char* folder, const char* base) { return std::string("data/models/") + folder + "/" + base + ".mdl"; }

struct Placed {
    float u, v;
    int32_t y, flags;
    std::string model, alternate;
    int32_t group = 0;
    std::vector<int16_t> groups;
};

// Deterministic scatter from a tile position.
uint32_t hash(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Everything placed on the 32 x 32 tiles of cell (cx, cz).
std::vector<Placed> cellContent(int cx, int cz, int16_t& nextGroup) {
    std::vector<Placed> placed;
    const int x0 = cx * 32, z0 = cz * 32;
    for (int z = z0; z < z0 + 32; ++z)
        for (int x = x0; x < x0 + 32; ++x) {
            const uint32_t h = hash(x, z);
            const char* floor = (x % 16 == 8 || z % 16 == 8) ? "stone" : (h % 7 == 0 ? "sand" : "grass");
            placed.push_back({float(x), float(z), 0, 0, model("floor", floor), "", 0, {}});
        }
    // A walled yard with two houses; each house has an indoor trigger at its door.
    for (int i = 2; i < 30; ++i) {
        placed.push_back({float(x0 + i), float(z0 + 2), ON_FLOOR, 0, model("walls", "wall_x"), "", 0, {}});
        if (i > 2) placed.push_back({float(x0 + 2), float(z0 + i), ON_FLOOR, 0, model("walls", "wall_z"), "", 0, {}});
    }
    placed.push_back({float(x0 + 2), float(z0 + 2), ON_FLOOR + 100, 0, model("walls", "wall_corner"), "", 0, {}});
    for (int house = 0; house < 2; ++house) {
        const int hx = x0 + HOUSE_X + house * HOUSE_STEP, hz = z0 + HOUSE_Z;
        const int16_t group = nextGroup++;
        placed.push_back({float(hx), float(hz), ON_FLOOR, HAS_GROUPS, model("scenery", "house"), "", 0, {group}});
        placed.push_back({float(hx), float(hz + 2), ON_FLOOR, INDOOR_TRIGGER, model("items", "chest"), "", group, {}});
    }
    // Trees, and chests that change into torches (shape shifters).
    for (int z = z0 + 12; z < z0 + 31; z += 3)
        for (int x = x0 + 4; x < x0 + 31; x += 3) {
            const uint32_t h = hash(x * 3, z * 5);
            if (h % 3 == 0) {
                placed.push_back({float(x), float(z), ON_FLOOR, 0, model("scenery", "tree"), "", 0, {}});
            } else if (h % 3 == 1) {
                placed.push_back({float(x), float(z), ON_FLOOR, SHAPE_SHIFTER, model("items", "chest"),
                                  model("items", "torch"), 0, {}});
            } else {
                placed.push_back({float(x), float(z), ON_FLOOR, 0, model("items", "torch"), "", 0, {}});
            }
        }
    // A pond of water tiles.
    for (int z = z0 + 25; z < z0 + 27; ++z)
        for (int x = x0 + 26; x < x0 + 28; ++x)
            placed.push_back({float(x), float(z), ON_FLOOR, WATER, model("floor", "stone"), "", 0, {}});
    return placed;
}

std::string cellRecord(int cx, int cz, int16_t& nextGroup) {
    RecordBytes out;
    out.i32(RECORD_VERSION);
    const std::vector<Placed> placed = cellContent(cx, cz, nextGroup);
    out.i16(static_cast<int32_t>(placed.size()));
    for (const Placed& p : placed) {
        out.f32(p.u);
        out.f32(p.v);
        out.i32(p.y);
        out.i32(p.flags);
        out.text(p.model);
        if (p.flags & SHAPE_SHIFTER) out.text(p.alternate);
        else if (p.flags & INDOOR_TRIGGER) out.i32(p.group);
        if (p.flags & HAS_GROUPS) {
            out.i16(static_cast<int32_t>(p.groups.size()));
            for (int16_t g : p.groups) out.i32(g);
        }
    }
    // Lights: four per cell, warm and cool.
    out.i16(4);
    for (int i = 0; i < 4; ++i) {
        out.f32(float(cx * 32 + 8 + (i % 2) * 16));
        out.f32(60.0f);
        out.f32(float(cz * 32 + 8 + (i / 2) * 16));
        out.i16(i % 2 ? 255 : 120);
        out.i16(200);
        out.i16(i % 2 ? 120 : 255);
        out.i16(180);
    }
    // Emitters: sparks from the top of each house's chimney. The client puts an
    // emitter half a tile further along x and z and the particle marker's
    // height higher than its record says: the record takes both off.
    out.i16(2);
    for (int i = 0; i < 2; ++i) {
        out.i16(1);
        out.i16(static_cast<int32_t>(nextGroup - 1));
        out.f32(float(cx * 32 + HOUSE_X + i * HOUSE_STEP + DemoMap::CHIMNEY_U - 0.5));
        out.i32(ON_FLOOR + DemoMap::CHIMNEY_TOP - DemoMap::PARTICLE_MARKER_HEIGHT);
        out.f32(float(cz * 32 + HOUSE_Z + DemoMap::CHIMNEY_V - 0.5));
        out.text("data/particles/sprites/spark.png");
        out.f32(0.05f);
        out.i16(0);
        out.i16(64);
        const float vectors[5][3] = {{0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {0, 1, 0}, {0.2f, 0.2f, 0.2f}};
        for (const auto& v : vectors)
            for (float c : v) out.f32(c);
        out.f32(0.05f);  // velocity length
        out.f32(0.01f);  // its noise
        for (int k = 0; k < 9; ++k) out.f32(0);
        out.f32(1);
        out.f32(-0.0005f);
        out.f32(0);
        out.f32(1);    // size: sparks of the sprite's own size or a little larger
        out.f32(0.5f);  // its noise
        out.f32(0);
        out.f32(0);
        out.i32(2000);
        out.f32(0.2f);
    }
    return out.bytes;
}

// The overview colour of a placed model, 0 for one the radar leaves out (the
// chests and torches are too small to show), and its footprint in tiles.
uint32_t overviewColour(const Placed& p, int& size) {
    size = 1;
    if (p.flags & WATER) return 0xFF2D62B8;
    if (p.model == model("floor", "grass")) return 0xFF4F8A3C;
    if (p.model == model("floor", "sand")) return 0xFFCDB77E;
    if (p.model == model("floor", "stone")) return 0xFF8E8C86;
    if (p.model.find("/walls/") != std::string::npos) return 0xFF6B5B4B;
    if (p.model == model("scenery", "tree")) return 0xFF1F5A25;
    if (p.model == model("scenery", "house")) {
        size = 2;
        return 0xFF9A4A32;
    }
    return 0;
}

bool writeFile(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace

RgbaImage DemoMap::overview() {
    RgbaImage image;
    image.width = image.height = SIZE;
    image.pixels.assign(static_cast<size_t>(SIZE) * SIZE, 0);
    int16_t nextGroup = 1;
    for (int cz = 0; cz < SIZE / 32; ++cz)
        for (int cx = 0; cx < SIZE / 32; ++cx)
            // Later models stand on earlier ones, so the last colour of a tile is what is seen from above.
            for (const Placed& p : cellContent(cx, cz, nextGroup)) {
                int size = 1;
                const uint32_t colour = overviewColour(p, size);
                if (colour == 0) continue;
                for (int z = int(p.v); z < int(p.v) + size && z < SIZE; ++z)
                    for (int x = int(p.u); x < int(p.u) + size && x < SIZE; ++x)
                        image.pixels[static_cast<size_t>(z) * SIZE + static_cast<size_t>(x)] = colour;
            }
    return image;
}

bool DemoMap::write(const std::filesystem::path& root, std::string& error) {
    const std::filesystem::path data = root / "data";
    const int cells = SIZE / 32;
    std::string archive;
    RecordBytes toc;
    int16_t nextGroup = 1;
    for (int cz = 0; cz < cells; ++cz)
        for (int cx = 0; cx < cells; ++cx) {
            std::string record = cellRecord(cx, cz, nextGroup);
            toc.i32(static_cast<int32_t>(archive.size()));
            toc.i32(static_cast<int32_t>(record.size()));
            archive += record;
        }
    const std::string mapText =
        "Header\n{\n  version = v_7\n  width = " + std::to_string(SIZE) + "\n  depth = " + std::to_string(SIZE) +
        "\n}\n"
        "DemoView\n{\n  gridSize = 80.0\n  zoom = 1.0\n  x = 0.5 -0.25 -0.25\n  y = 0.0\t-1.0 0.0\n  z = 0.5 0.25 0.25\n}\n"
        "DemoArchive\n{\n  archive = 'data/maps/demo.arc'\n  TOC = 'data/maps/demo.toc'\n}\n"
        "DemoSun\n{\n  x = -0.6\n  y = 0.75\n  z = 0.28\n  ar = 90\n  ag = 90\n  ab = 110\n  dr = 255\n  dg = 240\n"
        "  db = 210\n  shadow = 120\n  localFactor = 200\n}\n"
        "DemoItems\n{\n}\nDemoGroups\n{\n}\n";
    return writeFile(data / "maps" / "demo.arc", archive, error) && writeFile(data / "maps" / "demo.toc", toc.bytes, error) &&
           writeFile(data / "maps" / MAP_FILE, mapText, error) &&
           PngFile::writeRgba(data / "maps" / OVERVIEW_FILE, overview(), error) &&
           writeFile(data / "quilmar.wld", "0 : " + std::string(MAP_FILE) + "\n", error);
}

}  // namespace quilmar::sampledata
