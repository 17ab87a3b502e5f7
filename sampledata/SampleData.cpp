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
    std::array<const char*, 2> candidates{
#ifdef QUILMAR_DEJAVU_SANS
        QUILMAR_DEJAVU_SANS,
#else
        "",
#endif
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* candidate : candidates) {
        std::error_code error;
        if (*candidate != '\0' && std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

// The glyph sheets of the theme: the font name the client asks for, the
// nominal pixel size and the cell side of the 16 x 16 grid.
struct SheetSpec {
    const char* name;
    int size;
    int cell;
};
constexpr std::array<SheetSpec, 3> SHEETS{{{"Arial", 6, 16}, {"Arial", 8, 16}, {"Arial", 10, 16}}};

// The configuration keys the client reads, each at the default of its reader;
// the server address has none and is the loopback address of the demo server.
struct ConfigEntry {
    const char* key;
    const char* value;
};
constexpr std::array<ConfigEntry, 8> CONFIGURATION{{{"logging.level", "0"},
                                                   {"server.ip", "127.0.0.1"},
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

bool SampleData::writeConfiguration() {
    using zun::tools::INIParser;
    const std::filesystem::path file = configurationPath();
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        std::cout << "kept " << file.string() << '\n';
        return true;
    }
    if (!makeFolder(file.parent_path())) return false;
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

bool SampleData::writeAll() {
    return writeConfiguration() && writeFonts() && writePointers() && writeScrollBars() && writeTheme() && writeCharacters() &&
           writeFloorTiles() && writeWalls() && writeScenery() && writeItems() && writeEditorModels() &&
           writeParticles() && writeDemoMap();
}

std::filesystem::path SampleData::modelsPath() const { return root / "data" / "models"; }

std::filesystem::path SampleData::particlesPath() const { return root / "data" / "particles"; }

namespace {

// A particle effect file: the sprite below data/particles/sprites/ and the
// blocks' entries as they stand.
std::string effectFile(const std::string& sprite, const std::string& emission, const std::string& position,
                       const std::string& alpha, const std::string& size, const std::string& life) {
    auto block = [](const char* name, const std::string& entries) {
        return std::string(name) + "\n{\n" + entries + "}\n";
    };
    return block("Graphics", "    bitmap = data/particles/sprites/" + sprite + ".png\n") + block("Emission", emission) +
           block("Position", position) + block("Rotation", "    velocity = 0 0 0\n    axel = 0 0 0\n") +
           block("Alpha", alpha) + block("Size", size) + block("Life", life);
}

struct EffectSpec {
    const char* file;
    std::string text;
};

const std::vector<EffectSpec>& effectSpecs() {
    static const std::vector<EffectSpec> specs{
        {"fire/torch.ptl",
         effectFile("flame",
                    "    rate = 40\n    maxParticles = 60\n    loops = 0\n    origin = 0 0 0\n    noise = 4 0 4\n"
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
    if (!makeFolder(sprites) || !makeFolder(particlesPath() / "fire")) return false;
    for (const char* name : ParticleSprites::NAMES) {
        std::filesystem::path file = sprites / (std::string(name) + ".png");
        std::string error;
        if (!PngFile::writeRgba(file, ParticleSprites::render(name), error)) return fail(file.string() + ": " + error);
        std::cout << "wrote " << file.string() << '\n';
    }
    for (const EffectSpec& spec : effectSpecs()) {
        std::filesystem::path file = particlesPath() / spec.file;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << spec.text;
        out.close();
        if (!out) return fail(file.string() + ": cannot be written");
        std::cout << "wrote " << file.string() << '\n';
    }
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
        IndexedImage sheet = glyphs.render(spec.size, spec.cell);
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
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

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
    return [=](const SurfacePoint& p) {
        const int row = static_cast<int>(std::floor(p.h / 12));
        const double along = (std::fabs(p.normal.x) > 0.5 ? p.v : p.u) * 4 + (row % 2) * 0.5;
        const double inRow = p.h / 12 - row;
        if (inRow < 0.12 || along - std::floor(along) < 0.06) return rgb(150, 145, 135);
        int n = static_cast<int>((noise(row, static_cast<int>(std::floor(along)), 7) - 0.5) * 40);
        return rgb(r + n, g + n, b + n);
    };
}

Solid quiet(Solid s) {
    s.castsShadow = false;
    return s;
}

}  // namespace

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
        Solid slab = Solid::box(0, 1, 0, 1, 0, 2, 0);
        slab.colour = std::move(colour);
        return SpriteSpec{"floor", base, 1, 1, 0, 2, {"0,2,2"}, {slab}};
    };
    auto stone = [](const SurfacePoint& p) {
        const double a = p.u * 2 - std::floor(p.u * 2), b = p.v * 2 - std::floor(p.v * 2);
        if (a < 0.04 || b < 0.04 || p.normal.y < 0.5) return rgb(85, 85, 90);
        int n = static_cast<int>((noise(static_cast<int>(p.u * 2), static_cast<int>(p.v * 2), 3) - 0.5) * 30);
        return rgb(140 + n, 138 + n, 132 + n);
    };
    return writeModels({tile("grass", speckled(70, 135, 55, 30, 3)), tile("stone", stone),
                        tile("sand", speckled(205, 185, 135, 18, 2))});
}

bool SampleData::writeWalls() {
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
        return (static_cast<int>(std::floor(p.h / 7)) % 2) != 0 ? rgb(160, 55, 40) : rgb(140, 45, 35);
    };
    return writeModels({SpriteSpec{"scenery", "tree", 1, 1, 2, 130, {"0,120,120"}, {trunk, crown}},
                        SpriteSpec{"scenery", "house", 2, 2, 3, 160,
                                   {"0,150,150", "0,150,150", "0,150,150", "0,150,150"}, {walls, roof}}});
}

bool SampleData::writeItems() {
    Solid chest = Solid::box(0.3, 0.7, 0.35, 0.65, 0, 22, 0);
    chest.colour = [](const SurfacePoint& p) {
        if (p.h > 13 && p.h < 16) return rgb(60, 50, 40);
        if (p.normal.z > 0.5 && std::fabs(p.u - 0.5) < 0.04 && p.h > 8 && p.h < 15) return rgb(200, 170, 60);
        return rgb(135, 85, 45 + static_cast<int>(noise(static_cast<int>(p.u * 30), 0, static_cast<int>(p.h)) * 20));
    };
    Solid pole = Solid::cylinder(0.5, 0.5, 0.03, 0, 40, rgb(80, 55, 35));
    Solid flame = quiet(Solid::sphere(0.5, 0.5, 46, 0.07, rgb(255, 190, 60)));
    flame.softEdge = 1.5;
    return writeModels({SpriteSpec{"items", "chest", 1, 1, 1, 22, {"0,22,22"}, {chest}},
                        SpriteSpec{"items", "torch", 1, 1, 1, 55, {"0,46,46"}, {pole, flame}}});
}

bool SampleData::writeEditorModels() {
    const uint32_t marker = rgb(255, 220, 40);
    std::vector<Solid> frame{quiet(Solid::box(0, 1, 0, 0.06, 0, 1, marker)), quiet(Solid::box(0, 1, 0.94, 1, 0, 1, marker)),
                             quiet(Solid::box(0, 0.06, 0, 1, 0, 1, marker)), quiet(Solid::box(0.94, 1, 0, 1, 0, 1, marker))};
    Solid roof = Solid::cone(0.5, 0.5, 0.5, 0, 50, rgb(170, 60, 45));
    Solid chimney = Solid::box(0.55, 0.7, 0.3, 0.45, 20, 65, 0);
    chimney.colour = bricks(120, 60, 50);
    return writeModels({
        SpriteSpec{"editor", "empty", 1, 1, 0, 0, {}, {}},
        SpriteSpec{"editor", "light", 1, 1, 0, 40, {}, {quiet(Solid::sphere(0.5, 0.5, 30, 0.12, rgb(255, 240, 120)))}},
        SpriteSpec{"editor", "particle", 1, 1, 0, 50,
                   {},
                   {quiet(Solid::cone(0.5, 0.5, 0.12, 15, 40, rgb(60, 200, 230))),
                    quiet(Solid::sphere(0.5, 0.5, 43, 0.06, rgb(200, 240, 255)))}},
        SpriteSpec{"crosshairs", "mark", 1, 1, 0, 1, {}, frame},
        SpriteSpec{"test", "dach8aKaminN", 1, 1, 1, 70, {"0,50,50"}, {roof, chimney}},
    });
}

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
        if (source == nullptr || zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) {
            if (source != nullptr) zip_source_free(source);
            zip_discard(archive);
            return fail("cannot add " + std::string(name) + " to " + zipFile.string());
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return fail("cannot write " + zipFile.string());
    }
    std::cout << "wrote " << zipFile.string() << '\n';
    return true;
}

bool SampleData::fail(const std::string& what) const {
    std::cerr << "quilmar_sampledata: " << what << '\n';
    return false;
}

bool SampleData::makeFolder(const std::filesystem::path& folder) const {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail("cannot make " + folder.string() + ": " + error.message());
    return true;
}

}  // namespace quilmar::sampledata

namespace quilmar::sampledata {

bool SampleData::writeTheme() {
    ThemeGlyphs glyphs;
    const ThemeGlyphs* text = nullptr;
    std::string fontFile = findFont();
    if (!fontFile.empty()) {
        GlyphSheet sheet(fontFile);
        if (sheet.ok()) {
            glyphs.small = sheet.render(11, glyphs.smallCell);
            glyphs.large = sheet.render(20, glyphs.largeCell);
            if (!glyphs.small.indices.empty() && !glyphs.large.indices.empty()) text = &glyphs;
        }
    }
    if (text == nullptr) return fail("DejaVuSans.ttf not usable for the theme's text (Debian package fonts-dejavu-core)");
    for (const std::string& name : ThemePictures::files()) {
        std::filesystem::path file = themePath() / name;
        if (!makeFolder(file.parent_path())) return false;
        RgbaImage image = ThemePictures::render(name, text);
        std::string error;
        bool written = file.extension() == ".jpg" ? JpegFile::write(file, image, 92, error)
                                                  : PngFile::writeRgba(file, image, error);
        if (!written) return fail(file.string() + ": " + error);
        std::cout << "wrote " << file.string() << '\n';
    }
    return true;
}

}  // namespace quilmar::sampledata
