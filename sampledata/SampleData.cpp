/*
 * Generates the demo client's sample data under a root folder: the configuration file, glyph
 * sheets, pointer, scroll bar and theme pictures, character, scenery, item and creature models,
 * particle sprites and effects, spell and type data, the demo map and a data.zip. writeAll() runs
 * the writers in a fixed order and stops at the first one that returns false. Each writer makes
 * its folders with makeFolder() and reports every written file on standard output. Failures go
 * through fail(), which prints to standard error and returns false. Sprite models are lists of
 * Solids coloured by surface functions, handed to SpriteModelFile by writeModels().
 */
#include "SampleData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "CharacterModel.h"
#include "GlyphSheet.h"
#include <zip.h>

#include "DemoMap.h"
#include "DemoSpells.h"
#include "DemoTypes.h"
#include "PngFile.h"
#include "ParticleSprites.h"
#include "PointerPictures.h"
#include "ScrollBarPictures.h"
#include "SpriteModelFile.h"
#include "JpegFile.h"
#include "ThemePictures.h"
#include "tools/INIParser.h"
#include "tools/Logger.h"

namespace quilmar::sampledata {

namespace {

// DejaVu Sans from fonts-dejavu-core: the path found when the generator was
// configured first, then Debian's own.
std::string findFont() {
    // The first entry comes from the build's QUILMAR_DEJAVU_SANS macro; without that macro the
    // entry is empty and the loop below skips it.
    std::array<const char*, 2> candidates{
#ifdef QUILMAR_DEJAVU_SANS
        QUILMAR_DEJAVU_SANS,
#else
        "",
#endif
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* candidate : candidates) {
        std::error_code error;
        // The error_code overload turns an absent or unreachable path into a false result instead
        // of an exception.
        if (*candidate != '\0' && std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    // An empty path tells the callers that no font was found.
    return {};
}

// The glyph sheets of the theme: the font name the client asks for, the
// nominal pixel size, the cell side of the 16 x 16 grid and how the outlines
// are drawn. The client's text is hinted to whole pixels, so that thin strokes
// keep their full colour on any panel. The smallest size carries the hit point
// and experience bars' numbers: its 7-pixel line holds letters drawn from
// 7-pixel outlines and numerals from 8-pixel ones, 6 pixels tall.
struct SheetSpec {
    const char* name;
    int size;
    int cell;
    GlyphStyle style;
};
// Each sheet is written as name_size.png with 16-pixel cells. The first draws letters at 7 and
// numerals at 8 pixels on a nominal size of 6. The other two leave both sizes at 0, so all their
// glyphs use the nominal 8 or 10. All three are hinted monochrome.
constexpr std::array<SheetSpec, 3> SHEETS{{{"Arial", 6, 16, {7, 8, true}},
                                           {"Arial", 8, 16, {0, 0, true}},
                                           {"Arial", 10, 16, {0, 0, true}}}};

// The configuration keys the client reads, each at the default of its reader;
// the server address has none and is the loopback address of the demo server.
struct ConfigEntry {
    const char* key;
    const char* value;
};
// Written in this order and then read back; after reloading, each value must compare equal as a
// string.
constexpr std::array<ConfigEntry, 9> CONFIGURATION{{{"logging.level", "0"},
                                                   {"server.ip", "127.0.0.1"},
                                                   {"server.port", "8191"},
                                                   {"sdl.fullscreen", "false"},
                                                   {"cache.maparchive", "256"},
                                                   {"cache.models", "67108864"},
                                                   {"gui.home", "gui"},
                                                   {"gui.theme", "default"},
                                                   {"Chat.maxLines", "1024"}}};

}  // namespace

SampleData::SampleData(std::filesystem::path root) : root(std::move(root)) {}

std::filesystem::path SampleData::themePath() const { return root / "data" / "gui" / "default"; }

std::filesystem::path SampleData::configurationPath() const { return root / "data" / "config" / "quilmar.ini"; }

// An existing file is left alone and counts as success. symlink_status makes a symbolic link count
// as present even when its target is missing, so the link is never followed or overwritten.
bool SampleData::writeConfiguration() {
    using zun::tools::INIParser;
    const std::filesystem::path file = configurationPath();
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        std::cout << "kept " << file.string() << '\n';
        return true;
    }
    if (!makeFolder(file.parent_path())) return false;
    // INIParser keeps one shared store: the values are set there, saved, and the same file is
    // loaded again before the comparison below.
    for (const ConfigEntry& entry : CONFIGURATION) INIParser::setValue(entry.key, entry.value);
    INIParser::saveFile(file.string());
    // Read back through the same store, so the file is known to give the values.
    INIParser::loadFile(file.string());
    for (const ConfigEntry& entry : CONFIGURATION)
        if (INIParser::getValue(entry.key) != entry.value)
            return fail(file.string() + ": " + entry.key + " does not read back as " + entry.value);
    std::cout << "wrote " << file.string() << '\n';
    return true;
}

// Runs the writers in this order and stops at the first false, keeping the files already written.
// writeDemoMap comes last because it packs files from below data into data.zip.
bool SampleData::writeAll() {
    return writeConfiguration() && writeFonts() && writePointers() && writeScrollBars() && writeTheme() &&
           writeCharacters() && writeFloorTiles() && writeWalls() && writeScenery() && writeItems() &&
           writeItemModels() && writeCreatureModels() && writeTypes() && writeEditorModels() &&
           writeParticles() && writeSpells() && writeDemoMap();
}

std::filesystem::path SampleData::modelsPath() const { return root / "data" / "models"; }

std::filesystem::path SampleData::particlesPath() const { return root / "data" / "particles"; }

namespace {

// A particle effect file: the sprite below data/particles/sprites/ and the
// blocks' entries as they stand.
std::string effectFile(const std::string& sprite, const std::string& emission, const std::string& position,
                       const std::string& alpha, const std::string& size, const std::string& life) {
    // Each block is its name on a line, an opening brace line, the entries, and a closing brace
    // line.
    auto block = [](const char* name, const std::string& entries) {
        return std::string(name) + "\n{\n" + entries + "}\n";
    };
    // Every effect gets the same all-zero Rotation block; only the sprite and the other five
    // blocks vary.
    return block("Graphics", "    bitmap = data/particles/sprites/" + sprite + ".png\n") + block("Emission", emission) +
           block("Position", position) + block("Rotation", "    velocity = 0 0 0\n    axel = 0 0 0\n") +
           block("Alpha", alpha) + block("Size", size) + block("Life", life);
}

struct EffectSpec {
    const char* file;
    std::string text;
};

// Built once on the first call and kept for the rest of the run; writeParticles writes the files
// in this order.
const std::vector<EffectSpec>& effectSpecs() {
    static const std::vector<EffectSpec> specs{
        // A torch's flames rise from the top of its pole, 40 units up (the torch model).
        {"fire/torch.ptl",
         effectFile("flame",
                    "    rate = 40\n    maxParticles = 60\n    loops = 0\n    origin = 0 40 0\n    noise = 4 0 4\n"
                    "    rotation = 0 0 0\n",
                    "    direction = 0 100 0\n    noise = 10 0 10\n    speed = 40\n    speedNoise = 20\n"
                    "    axel = 0 0 0\n",
                    "    start = 90\n    velocity = -70\n    axel = 0\n",
                    "    start = 100\n    noise = 20\n    velocity = -50\n    axel = 0\n",
                    "    time = 1200\n    noise = 20\n")},
        {"playerLogin.ptl",
         effectFile("spark",
                    "    rate = 400\n    maxParticles = 80\n    loops = 1\n    origin = 0 10 0\n    noise = 20 0 20\n"
                    "    rotation = 0 90 0\n",
                    "    direction = 0 100 0\n    noise = 60 0 60\n    speed = 90\n    speedNoise = 30\n"
                    "    axel = 0 -60 0\n",
                    "    start = 100\n    velocity = -60\n    axel = 0\n",
                    "    start = 100\n    noise = 30\n    velocity = 0\n    axel = 0\n",
                    "    time = 1500\n    noise = 30\n")},
        {"animalSpawn.ptl",
         effectFile("spark",
                    "    rate = 300\n    maxParticles = 40\n    loops = 1\n    origin = 0 5 0\n    noise = 15 0 15\n"
                    "    rotation = 0 0 0\n",
                    "    direction = 0 100 0\n    noise = 80 0 80\n    speed = 60\n    speedNoise = 30\n"
                    "    axel = 0 -40 0\n",
                    "    start = 100\n    velocity = -80\n    axel = 0\n",
                    "    start = 80\n    noise = 20\n    velocity = 0\n    axel = 0\n",
                    "    time = 1200\n    noise = 20\n")},
        {"levelUpgrade.ptl",
         effectFile("spark",
                    "    rate = 150\n    maxParticles = 90\n    loops = 2\n    origin = 0 0 0\n    noise = 30 0 30\n"
                    "    rotation = 0 180 0\n",
                    "    direction = 0 100 0\n    noise = 10 0 10\n    speed = 70\n    speedNoise = 20\n"
                    "    axel = 0 40 0\n",
                    "    start = 100\n    velocity = -50\n    axel = 0\n",
                    "    start = 70\n    noise = 20\n    velocity = -20\n    axel = 0\n",
                    "    time = 1800\n    noise = 20\n")},
        {"collision.ptl",
         effectFile("smoke",
                    "    rate = 500\n    maxParticles = 16\n    loops = 1\n    origin = 0 10 0\n    noise = 10 4 10\n"
                    "    rotation = 0 0 0\n",
                    "    direction = 0 40 0\n    noise = 100 0 100\n    speed = 30\n    speedNoise = 40\n"
                    "    axel = 0 0 0\n    forceOneOrigin = false\n",
                    "    start = 70\n    velocity = -90\n    axel = 0\n",
                    "    start = 60\n    noise = 20\n    velocity = 80\n    axel = 0\n",
                    "    time = 700\n    noise = 20\n")},
    };
    return specs;
}

}  // namespace

bool SampleData::writeParticles() {
    const std::filesystem::path sprites = particlesPath() / "sprites";
    // The fire folder is made up front because fire/torch.ptl is opened directly, and ofstream
    // creates no folders.
    if (!makeFolder(sprites) || !makeFolder(particlesPath() / "fire")) return false;
    for (const char* name : ParticleSprites::NAMES) {
        std::filesystem::path file = sprites / (std::string(name) + ".png");
        std::string error;
        if (!PngFile::writeRgba(file, ParticleSprites::render(name), error)) return fail(file.string() + ": " + error);
        std::cout << "wrote " << file.string() << '\n';
    }
    for (const EffectSpec& spec : effectSpecs()) {
        std::filesystem::path file = particlesPath() / spec.file;
        // Effect files are written straight to their target, without a scratch file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << spec.text;
        out.close();
        // A failed open, a failed insertion or a failed flush in close() each leave the stream
        // failed, so this one check covers them all.
        if (!out) return fail(file.string() + ": cannot be written");
        std::cout << "wrote " << file.string() << '\n';
    }
    return true;
}

bool SampleData::writeSpells() {
    std::string error;
    if (!DemoSpells::write(root, themePath() / "magic", error)) return fail(error);
    std::cout << "wrote " << (root / "data" / "magictypes").string() << "/ and " << (themePath() / "magic").string()
              << "/\n";
    return true;
}

bool SampleData::writeFonts() {
    std::filesystem::path folder = themePath() / "fonts";
    if (!makeFolder(folder)) return false;
    std::string fontFile = findFont();
    if (fontFile.empty()) return fail("DejaVuSans.ttf not found (Debian package fonts-dejavu-core)");
    GlyphSheet glyphs(fontFile);
    if (!glyphs.ok()) return fail(glyphs.error());
    for (const SheetSpec& spec : SHEETS) {
        std::filesystem::path file = folder / (std::string(spec.name) + "_" + std::to_string(spec.size) + ".png");
        IndexedImage sheet = glyphs.render(spec.size, spec.cell, spec.style);
        // render() signals a FreeType failure with an empty image and leaves the reason in
        // error().
        if (sheet.indices.empty()) return fail(file.string() + ": " + glyphs.error());
        std::string error;
        if (!PngFile::writeIndexed(file, sheet, error)) return fail(file.string() + ": " + error);
        std::cout << "wrote " << file.string() << '\n';
    }
    return true;
}

bool SampleData::writePointers() {
    std::filesystem::path folder = themePath() / "pointers";
    if (!makeFolder(folder)) return false;
    // Every name in NAMES is one that render() handles, so no empty image reaches writeRgba, which
    // would reject it as inconsistent.
    for (const char* name : PointerPictures::NAMES) {
        std::filesystem::path file = folder / (std::string(name) + ".png");
        std::string error;
        if (!PngFile::writeRgba(file, PointerPictures::render(name), error)) return fail(file.string() + ": " + error);
        std::cout << "wrote " << file.string() << '\n';
    }
    return true;
}

bool SampleData::writeScrollBars() {
    std::filesystem::path folder = themePath() / "scrollbar";
    if (!makeFolder(folder)) return false;
    for (const char* name : ScrollBarPictures::NAMES) {
        std::filesystem::path file = folder / (std::string(name) + ".png");
        std::string error;
        if (!PngFile::writeRgba(file, ScrollBarPictures::render(name), error))
            return fail(file.string() + ": " + error);
        std::cout << "wrote " << file.string() << '\n';
    }
    return true;
}

// writeCreatureModels later writes human.mdl into the same human folder, naming human.mesh,
// human_idle.anim and human_walk.anim.
bool SampleData::writeCharacters() {
    const std::filesystem::path models = root / "data" / "models";
    const std::filesystem::path human = models / "characters" / "human";
    const std::filesystem::path helmet = models / "items" / "helmet";
    if (!makeFolder(human) || !makeFolder(helmet)) return false;
    std::string error;
    if (!CharacterModel::writeHuman(human, error)) return fail(human.string() + ": " + error);
    std::cout << "wrote " << human.string() << "/human.mesh, human_idle.anim, human_walk.anim, human.png\n";
    if (!CharacterModel::writeHelmet(helmet, error)) return fail(helmet.string() + ": " + error);
    std::cout << "wrote " << (helmet / "helmet.mesh").string() << '\n';
    return true;
}

namespace {

// Colour helpers of the demo sprites: a colour varied by noise over cells of
// the surface, so that flat solids do not look flat.
uint32_t rgb(int r, int g, int b) {
    // Each channel is clamped to 0..255 before being packed as 0xRRGGBB, so rgb(300, -5, 128)
    // gives 0xFF0080.
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Surface points in the same cell get the same offset: u and v are scaled by 80, h is used as is,
// and each is divided by cell and floored. The offset n is (noise − 0.5) · 2 · amount, truncated
// toward zero. It is added to red and green and halved for blue, so noise 0.75 with amount 30
// gives n = 15 and (r+15, g+15, b+7).
std::function<uint32_t(const SurfacePoint&)> speckled(int r, int g, int b, int amount, double cell) {
    return [=](const SurfacePoint& p) {
        int n = static_cast<int>((noise(static_cast<int>(std::floor(p.u * 80 / cell)),
                                        static_cast<int>(std::floor(p.v * 80 / cell)),
                                        static_cast<int>(std::floor(p.h / cell))) -
                                  0.5) *
                                 2 * amount);
        return rgb(r + n, g + n, b + n / 2);
    };
}

// Bricks 12 units high and 0.25 tiles long, every other row shifted by half a brick.
std::function<uint32_t(const SurfacePoint&)> bricks(int r, int g, int b) {
    // A row spans 12 units of h. along measures position in bricks, four per tile: from v on faces
    // whose normal points mostly along x, and from u otherwise. Odd rows are shifted by half a
    // brick. Mortar is the lowest 12% of each row and the first 6% of each brick, so at h = 30
    // (row 2, inRow 0.5) an along of 1.03 is mortar.
    return [=](const SurfacePoint& p) {
        const int row = static_cast<int>(std::floor(p.h / 12));
        const double along = (std::fabs(p.normal.x) > 0.5 ? p.v : p.u) * 4 + (row % 2) * 0.5;
        const double inRow = p.h / 12 - row;
        if (inRow < 0.12 || along - std::floor(along) < 0.06) return rgb(150, 145, 135);
        // Each brick gets one offset from its row and index, (noise − 0.5) · 40, applied equally
        // to all three channels.
        int n = static_cast<int>((noise(row, static_cast<int>(std::floor(along)), 7) - 0.5) * 40);
        return rgb(r + n, g + n, b + n);
    };
}

// Returns a copy of the solid with shadow casting switched off.
Solid quiet(Solid s) {
    s.castsShadow = false;
    return s;
}

}  // namespace

// The log level stays at WARNING for the rest of the run. Specs are written in order, and the
// first failure ends the call.
bool SampleData::writeModels(const std::vector<SpriteSpec>& specs) {
    // The engine's converters log every coding step; the generator reports only failures.
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    for (const SpriteSpec& spec : specs) {
        std::string error;
        if (!SpriteModelFile::write(modelsPath(), spec, error)) return fail(error);
        std::cout << "wrote " << (modelsPath() / spec.folder / (spec.base + ".mdl")).string() << '\n';
    }
    return true;
}

bool SampleData::writeFloorTiles() {
    auto tile = [](const char* base, std::function<uint32_t(const SurfacePoint&)> colour) {
        // Every tile uses the same slab; only its colour function differs.
        Solid slab = Solid::box(0, 1, 0, 1, 0, 2, 0);
        slab.colour = std::move(colour);
        return SpriteSpec{"floor", base, 1, 1, 0, 2, {"0,2,2"}, {slab}};
    };
    auto stone = [](const SurfacePoint& p) {
        // Each tile is split by u and v into 2 x 2 flags. a and b are the position within a flag,
        // and the first 4% of each is grout. Faces with normal.y below 0.5 take the grout colour
        // throughout. For u = 0.51, a = 0.02, so the point is grout. Each flag's shade comes from
        // noise over its flag index.
        const double a = p.u * 2 - std::floor(p.u * 2), b = p.v * 2 - std::floor(p.v * 2);
        if (a < 0.04 || b < 0.04 || p.normal.y < 0.5) return rgb(85, 85, 90);
        int n = static_cast<int>((noise(static_cast<int>(p.u * 2), static_cast<int>(p.v * 2), 3) - 0.5) * 30);
        return rgb(140 + n, 138 + n, 132 + n);
    };
    return writeModels({tile("grass", speckled(70, 135, 55, 30, 3)), tile("stone", stone),
                        tile("sand", speckled(205, 185, 135, 18, 2))});
}

bool SampleData::writeWalls() {
    // The three walls share one brick colour. The corner joins the x slab and the z slab, plus a
    // post where they meet.
    Solid alongX = Solid::box(0, 1, 0, 0.2, 0, 100, 0);
    alongX.colour = bricks(150, 75, 55);
    Solid alongZ = Solid::box(0, 0.2, 0, 1, 0, 100, 0);
    alongZ.colour = bricks(150, 75, 55);
    Solid post = Solid::box(0, 0.2, 0, 0.2, 0, 100, 0);
    post.colour = bricks(150, 75, 55);
    return writeModels({SpriteSpec{"walls", "wall_x", 1, 1, 2, 100, {"0,100,100"}, {alongX}},
                        SpriteSpec{"walls", "wall_z", 1, 1, 2, 100, {"0,100,100"}, {alongZ}},
                        SpriteSpec{"walls", "wall_corner", 1, 1, 2, 100, {"0,100,100"}, {alongX, alongZ, post}}});
}

bool SampleData::writeScenery() {
    // A tree: trunk and a crown with a soft edge, so its silhouette goes to the alpha maps.
    Solid trunk = Solid::cylinder(0.5, 0.5, 0.08, 0, 70, rgb(95, 65, 40));
    Solid crown = Solid::sphere(0.5, 0.5, 95, 0.42, 0);
    crown.colour = speckled(50, 115, 45, 40, 4);
    crown.softEdge = 3;
    // A house of 2 x 2 tiles: plastered walls with a door and windows, a cone roof.
    Solid walls = Solid::box(0.15, 1.85, 0.15, 1.85, 0, 80, 0);
    // Tested in order. First a door: on faces whose normal points along +z, within 0.16 of u = 1
    // and below h 48. Then windows: on faces toward −x, between h 35 and 60, where |v − 1| lies
    // within 0.14 of 0.45, giving two windows centred at v = 0.55 and 1.45. Everywhere else is
    // plaster whose red varies with noise over small cells.
    walls.colour = [](const SurfacePoint& p) {
        if (p.normal.z > 0.5 && std::fabs(p.u - 1) < 0.16 && p.h < 48) return rgb(90, 55, 30);
        if (p.normal.x < -0.5 && p.h > 35 && p.h < 60 && std::fabs(std::fabs(p.v - 1) - 0.45) < 0.14)
            return rgb(60, 80, 110);
        return rgb(225 + static_cast<int>(noise(static_cast<int>(p.u * 40), static_cast<int>(p.v * 40),
                                                static_cast<int>(p.h / 2)) * 12),
                   215, 190);
    };
    Solid roof = Solid::cone(1, 1, 1.3, 80, 150, 0);
    roof.colour = [](const SurfacePoint& p) {
        // Stripes alternate every 7 units of height: bands where floor(h / 7) is odd take the
        // brighter red.
        return (static_cast<int>(std::floor(p.h / 7)) % 2) != 0 ? rgb(160, 55, 40) : rgb(140, 45, 35);
    };
    // The chimney rises from the roof's right slope; the map's spark emitters
    // stand on its top (DemoMap::CHIMNEY_U, CHIMNEY_V, CHIMNEY_TOP).
    Solid chimney = Solid::box(DemoMap::CHIMNEY_U - 0.125, DemoMap::CHIMNEY_U + 0.125, DemoMap::CHIMNEY_V - 0.125,
                               DemoMap::CHIMNEY_V + 0.125, 95, DemoMap::CHIMNEY_TOP, 0);
    chimney.colour = bricks(120, 60, 50);
    // The house covers 2 x 2 tiles and lists one identical stack string per tile.
    return writeModels({SpriteSpec{"scenery", "tree", 1, 1, 2, 130, {"0,120,120"}, {trunk, crown}},
                        SpriteSpec{"scenery", "house", 2, 2, 3, 160,
                                   {"0,150,150", "0,150,150", "0,150,150", "0,150,150"}, {walls, roof, chimney}}});
}

bool SampleData::writeItems() {
    Solid chest = Solid::box(0.3, 0.7, 0.35, 0.65, 0, 22, 0);
    chest.colour = [](const SurfacePoint& p) {
        // Order matters: the dark band from h 13 to 16 is tested first. The lock plate (+z face,
        // within 0.04 of u = 0.5, h 8 to 15) therefore shows only from 8 to 13.
        if (p.h > 13 && p.h < 16) return rgb(60, 50, 40);
        if (p.normal.z > 0.5 && std::fabs(p.u - 0.5) < 0.04 && p.h > 8 && p.h < 15) return rgb(200, 170, 60);
        return rgb(135, 85, 45 + static_cast<int>(noise(static_cast<int>(p.u * 30), 0, static_cast<int>(p.h)) * 20));
    };
    Solid pole = Solid::cylinder(0.5, 0.5, 0.03, 0, 40, rgb(80, 55, 35));
    // The flame casts no shadow and sits at height 46, above the top of the 40-unit pole.
    Solid flame = quiet(Solid::sphere(0.5, 0.5, 46, 0.07, rgb(255, 190, 60)));
    flame.softEdge = 1.5;
    return writeModels({SpriteSpec{"items", "chest", 1, 1, 1, 22, {"0,22,22"}, {chest}},
                        SpriteSpec{"items", "torch", 1, 1, 1, 55, {"0,46,46"}, {pole, flame}}});
}

bool SampleData::writeItemModels() {
    // Shaded solids use speckled with amount 16 and cell 2.
    auto shaded = [](int r, int g, int b) { return speckled(r, g, b, 16, 2); };
    // Takes the solid by value and returns it with its colour function replaced.
    auto solid = [](Solid s, std::function<uint32_t(const SurfacePoint&)> colour) {
        s.colour = std::move(colour);
        return s;
    };
    // A sword and a bow lying on the ground, along map x.
    const uint32_t steel = rgb(190, 195, 205), wood = rgb(120, 80, 45), leather = rgb(110, 70, 40);
    std::vector<Solid> sword{Solid::box(0.25, 0.8, 0.47, 0.53, 0, 2, steel), Solid::box(0.2, 0.24, 0.38, 0.62, 0, 3, wood),
                             Solid::box(0.08, 0.2, 0.47, 0.53, 0, 3, leather)};
    std::vector<Solid> bow{Solid::box(0.15, 0.85, 0.45, 0.5, 0, 2, wood), Solid::box(0.15, 0.85, 0.56, 0.57, 0, 1, rgb(230, 230, 220)),
                           Solid::box(0.45, 0.55, 0.44, 0.52, 0, 3, leather)};
    std::vector<Solid> arrows;
    // Three arrows lie side by side at v 0.4, 0.48 and 0.56. Each is a shaft from u 0.2 to 0.75, a
    // head from 0.75 to 0.82 and fletching at the tail.
    for (int i = 0; i < 3; ++i) {
        const double v = 0.4 + 0.08 * i;
        arrows.push_back(Solid::box(0.2, 0.75, v, v + 0.03, 0, 1.5, wood));
        arrows.push_back(Solid::box(0.75, 0.82, v - 0.01, v + 0.04, 0, 2, steel));
        arrows.push_back(Solid::box(0.15, 0.25, v - 0.015, v + 0.045, 0, 2, rgb(230, 230, 230)));
    }
    std::vector<Solid> armour{solid(Solid::box(0.3, 0.7, 0.35, 0.65, 0, 6, 0), shaded(125, 85, 50)),
                              solid(Solid::box(0.2, 0.3, 0.4, 0.6, 0, 4, 0), shaded(115, 78, 45)),
                              solid(Solid::box(0.7, 0.8, 0.4, 0.6, 0, 4, 0), shaded(115, 78, 45))};
    std::vector<Solid> shield{solid(Solid::cylinder(0.5, 0.5, 0.3, 0, 4, 0), shaded(170, 150, 60)),
                              quiet(Solid::sphere(0.5, 0.5, 4, 0.06, rgb(220, 220, 230)))};
    std::vector<Solid> amulet{Solid::cylinder(0.5, 0.5, 0.08, 0, 2, rgb(230, 190, 60)),
                              quiet(Solid::sphere(0.5, 0.5, 3, 0.04, rgb(60, 140, 230)))};
    std::vector<Solid> book{Solid::box(0.35, 0.65, 0.38, 0.62, 0, 6, rgb(120, 30, 30)),
                            Solid::box(0.37, 0.65, 0.4, 0.6, 1, 5, rgb(235, 225, 200))};
    std::vector<Solid> potion{quiet(Solid::sphere(0.5, 0.5, 6, 0.1, rgb(200, 40, 60))),
                              Solid::cylinder(0.5, 0.5, 0.03, 10, 16, rgb(180, 200, 210)),
                              Solid::cylinder(0.5, 0.5, 0.035, 16, 18, rgb(130, 90, 50))};
    std::vector<Solid> bread{solid(Solid::sphere(0.5, 0.5, 0, 0.16, 0), shaded(200, 140, 70))};
    std::vector<Solid> grain{solid(Solid::cylinder(0.5, 0.5, 0.17, 0, 14, 0), shaded(215, 195, 140)),
                             Solid::cylinder(0.5, 0.5, 0.08, 14, 18, rgb(190, 170, 120))};
    std::vector<Solid> coins;
    // i % 2 and i / 2 spread the four coins over a 2 x 2 pattern: (0.42, 0.45), (0.48, 0.45),
    // (0.42, 0.50) and (0.48, 0.50). Their tops run from 1 to 4, so each reaches higher than the
    // last.
    for (int i = 0; i < 4; ++i) coins.push_back(Solid::cylinder(0.42 + 0.06 * (i % 2), 0.45 + 0.05 * (i / 2), 0.07, 0, 1 + i, rgb(235, 195, 60)));
    std::vector<Solid> bag{solid(Solid::sphere(0.5, 0.5, 8, 0.2, 0), shaded(140, 100, 60)),
                           Solid::cylinder(0.5, 0.5, 0.07, 18, 24, rgb(120, 85, 50))};
    auto flat = [](const char* base, double height, std::vector<Solid> solids) {
        // The stack string uses the height rounded up, and the spec height adds 4. The potion at
        // 18 gives 0,18,18 and 22; a height of 2.5 would give 0,3,3.
        const int top = static_cast<int>(std::ceil(height));
        return SpriteSpec{"items", base, 1, 1, 0, height + 4,
                          {"0," + std::to_string(top) + "," + std::to_string(top)}, std::move(solids)};
    };
    return writeModels({flat("sword", 3, sword), flat("bow", 3, bow), flat("arrows", 2, arrows),
                        flat("armour", 6, armour), flat("shield", 5, shield), flat("amulet", 3, amulet),
                        flat("book", 6, book), flat("potion", 18, potion), flat("bread", 16, bread),
                        flat("grain", 18, grain), flat("coins", 4, coins), flat("bag", 24, bag)});
}

// This writer adds the thumbnail and human.mdl beside the mesh and animations that writeCharacters
// put in the same folder.
bool SampleData::writeCreatureModels() {
    const std::filesystem::path human = modelsPath() / "characters" / "human";
    if (!makeFolder(human)) return false;
    // The thumbnail: a figure in the sample character's colours on a clear ground.
    RgbaImage thumb{64, 64, std::vector<uint32_t>(64 * 64, 0)};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The head is a disc of radius 8 (dx² + headY² < 64) centred at (31.5, 12). The body
            // fills rows 21..43 with |dx| < 11, and the legs fill rows 44..61 with 1.5 < |dx| < 9.
            // Earlier tests win, and untouched pixels stay transparent.
            const double dx = x - 31.5, headY = y - 12.0;
            uint32_t& p = thumb.pixels[static_cast<size_t>(y * 64 + x)];
            if (dx * dx + headY * headY < 64) p = 0xFFE0B090;
            else if (y >= 21 && y < 44 && std::fabs(dx) < 11) p = 0xFF3A5FA0;
            else if (y >= 44 && y < 62 && std::fabs(dx) < 9 && std::fabs(dx) > 1.5) p = 0xFF5A4030;
        }
    }
    std::string error;
    if (!PngFile::writeRgba(human / "human_thumb.png", thumb, error)) return fail(error);
    {
        // Written directly rather than through a scratch file; the stream state after close()
        // reveals a failed open or write.
        std::ofstream out(human / "human.mdl", std::ios::binary | std::ios::trunc);
        out << "CollisionData\n{\n\twidth = 1\n\tdepth = 1\n\tshadowWidth = 1\n\tshadowDepth = 1\n"
               "\tstack0x0 = 0,60,60\n}\nAnimation\n{\n\tframes = 1\n\tdelays = 100\n}\n"
               "Graphics\n{\n\tthumb = 'human_thumb.png'\n\t3DModel = 'human.mesh'\n"
               "\t3DModel_idle = 'human_idle.anim'\n\t3DModel_walk = 'human_walk.anim'\n}\n";
        out.close();
        if (!out) return fail((human / "human.mdl").string() + ": cannot be written");
    }
    std::cout << "wrote " << (human / "human.mdl").string() << '\n';

    // A wolf on four legs and a heavy troll, both facing along map x.
    const uint32_t fur = rgb(120, 115, 105), troll = rgb(95, 120, 80);
    std::vector<Solid> wolf{Solid::box(0.2, 0.75, 0.4, 0.6, 12, 26, fur), Solid::sphere(0.82, 0.5, 27, 0.1, fur),
                            Solid::box(0.9, 1.0, 0.47, 0.53, 22, 27, rgb(60, 55, 50))};
    // Four legs at u 0.25 and 0.65 and v 0.42 and 0.56, each 12 units tall, with the body starting
    // at 12.
    for (double u : {0.25, 0.65})
        for (double v : {0.42, 0.56}) wolf.push_back(Solid::box(u, u + 0.06, v, v + 0.04, 0, 12, fur));
    wolf.push_back(Solid::box(0.05, 0.2, 0.48, 0.52, 20, 24, fur));
    std::vector<Solid> trollBody{Solid::box(0.3, 0.7, 0.3, 0.7, 30, 75, 0), Solid::sphere(0.5, 0.5, 84, 0.14, troll),
                                 Solid::box(0.32, 0.45, 0.35, 0.65, 0, 30, rgb(80, 60, 40)),
                                 Solid::box(0.55, 0.68, 0.35, 0.65, 0, 30, rgb(80, 60, 40))};
    // The torso was built with colour 0 and gets its speckled colour function here, in place.
    trollBody[0].colour = speckled(95, 120, 80, 20, 3);
    return writeModels({SpriteSpec{"creatures", "wolf", 1, 1, 1, 40, {"0,30,30"}, wolf},
                        SpriteSpec{"creatures", "troll", 1, 1, 1, 100, {"0,95,95"}, trollBody}});
}

bool SampleData::writeTypes() {
    std::string error;
    if (!DemoTypes::write(root, error)) return fail(error);
    std::cout << "wrote the item and skill types, recipes and quests below " << (root / "data").string() << '\n';
    return true;
}

bool SampleData::writeEditorModels() {
    const uint32_t marker = rgb(255, 220, 40);
    std::vector<Solid> frame{quiet(Solid::box(0, 1, 0, 0.06, 0, 1, marker)), quiet(Solid::box(0, 1, 0.94, 1, 0, 1, marker)),
                             quiet(Solid::box(0, 0.06, 0, 1, 0, 1, marker)), quiet(Solid::box(0.94, 1, 0, 1, 0, 1, marker))};
    Solid roof = Solid::cone(0.5, 0.5, 0.5, 0, 50, rgb(170, 60, 45));
    Solid chimney = Solid::box(0.55, 0.7, 0.3, 0.45, 20, 65, 0);
    chimney.colour = bricks(120, 60, 50);
    // The empty marker has no solids and no stack; the light marker has a solid but no stack
    // either.
    return writeModels({
        SpriteSpec{"editor", "empty", 1, 1, 0, 0, {}, {}},
        SpriteSpec{"editor", "light", 1, 1, 0, 40, {}, {quiet(Solid::sphere(0.5, 0.5, 30, 0.12, rgb(255, 240, 120)))}},
        // Effects start at the top of their marker's collision stack (its height), which
        // puts a torch's fire, 40 units up its pole, into the flame at 46.
        SpriteSpec{"editor", "particle", 1, 1, 0, 50,
                   {"0," + std::to_string(DemoMap::PARTICLE_MARKER_HEIGHT) + "," +
                    std::to_string(DemoMap::PARTICLE_MARKER_HEIGHT)},
                   {quiet(Solid::cone(0.5, 0.5, 0.12, 15, 40, rgb(60, 200, 230))),
                    quiet(Solid::sphere(0.5, 0.5, 43, 0.06, rgb(200, 240, 255)))}},
        SpriteSpec{"crosshairs", "mark", 1, 1, 0, 1, {}, frame},
        SpriteSpec{"test", "dach8aKaminN", 1, 1, 1, 70, {"0,50,50"}, {roof, chimney}},
    });
}

// Writes the map, then rebuilds data.zip; ZIP_TRUNCATE drops whatever an earlier archive held.
// Each entry is stored under its relative name and read from that path below root.
bool SampleData::writeDemoMap() {
    std::string error;
    if (!DemoMap::write(root, error)) return fail(error);
    std::cout << "wrote " << (root / "data" / "maps" / DemoMap::MAP_FILE).string() << '\n';
    const std::filesystem::path zipFile = root / "data.zip";
    int code = 0;
    zip_t* archive = zip_open(zipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) return fail("cannot create " + zipFile.string());
    for (const char* name : {"data/quilmar.wld", "data/maps/demo.map"}) {
        zip_source_t* source = zip_source_file(archive, (root / name).c_str(), 0, -1);
        // libzip takes ownership of a source only when zip_file_add accepts it, so a rejected
        // source is freed here before the archive is discarded unwritten.
        if (source == nullptr || zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) {
            if (source != nullptr) zip_source_free(source);
            zip_discard(archive);
            return fail("cannot add " + std::string(name) + " to " + zipFile.string());
        }
    }
    // zip_close does the actual writing. When it fails the archive stays open and must still be
    // freed with zip_discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return fail("cannot write " + zipFile.string());
    }
    std::cout << "wrote " << zipFile.string() << '\n';
    return true;
}

// Always returns false, so a writer can report and fail in one return statement.
bool SampleData::fail(const std::string& what) const {
    std::cerr << "quilmar_sampledata: " << what << '\n';
    return false;
}

// create_directories also succeeds when the folder already exists; only a set error code counts as
// failure.
bool SampleData::makeFolder(const std::filesystem::path& folder) const {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail("cannot make " + folder.string() + ": " + error.message());
    return true;
}

}  // namespace quilmar::sampledata

namespace quilmar::sampledata {

// Renders glyph sheets at 11, 20 and 8 pixels into the cell sizes ThemeGlyphs gives, and passes
// them to every theme picture. text stays null unless all three rendered. The GlyphSheet goes out
// of scope right after rendering; the sheets are returned by value and live in glyphs until the
// loop ends.
bool SampleData::writeTheme() {
    ThemeGlyphs glyphs;
    const ThemeGlyphs* text = nullptr;
    std::string fontFile = findFont();
    if (!fontFile.empty()) {
        GlyphSheet sheet(fontFile);
        if (sheet.ok()) {
            glyphs.small = sheet.render(11, glyphs.smallCell);
            glyphs.large = sheet.render(20, glyphs.largeCell);
            glyphs.tiny = sheet.render(8, glyphs.tinyCell);
            if (!glyphs.small.indices.empty() && !glyphs.large.indices.empty() && !glyphs.tiny.indices.empty())
                text = &glyphs;
        }
    }
    if (text == nullptr) return fail("DejaVuSans.ttf not usable for the theme's text (Debian package fonts-dejavu-core)");
    for (const std::string& name : ThemePictures::files()) {
        std::filesystem::path file = themePath() / name;
        // A theme file may sit in its own subfolder, which is made before the file is written.
        if (!makeFolder(file.parent_path())) return false;
        RgbaImage image = ThemePictures::render(name, text);
        std::string error;
        // Files named .jpg go through JpegFile at quality 92, which drops alpha; every other name
        // is written as an RGBA PNG.
        bool written = file.extension() == ".jpg" ? JpegFile::write(file, image, 92, error)
                                                  : PngFile::writeRgba(file, image, error);
        if (!written) return fail(file.string() + ": " + error);
        std::cout << "wrote " << file.string() << '\n';
    }
    return true;
}

}  // namespace quilmar::sampledata
