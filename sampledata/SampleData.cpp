#include "SampleData.h"

#include <array>
#include <iostream>
#include <system_error>

#include "CharacterModel.h"
#include "GlyphSheet.h"
#include "PngFile.h"
#include "PointerPictures.h"
#include "ScrollBarPictures.h"
#include "tools/INIParser.h"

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

bool SampleData::writeAll() {
    return writeConfiguration() && writeFonts() && writePointers() && writeScrollBars() && writeCharacters();
}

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
