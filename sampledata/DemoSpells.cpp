/*
 * Generates the demo world's spell data from two fixed tables. files() turns SPELLS into one "key
 * = value" magic type text per spell. icon() paints each spell's 38 × 38 sign from ICONS by
 * sampling a Shape test, and background() paints one tinted tile per element colour. write() runs
 * them in order: every type text below root/data first, then the ten backgrounds, then the icons
 * into magicFolder, stopping at the first failure with its path in error. The icon names in SPELLS
 * and in ICONS must match, since write() asks icon() for each name iconNames() takes from SPELLS,
 * and an unmatched name yields an empty image.
 */
#include "DemoSpells.h"

#include "DemoTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace quilmar::sampledata {

namespace {

// What a spell file holds besides its type number and class.
struct SpellSpec {
    // For example "fight/fireball" becomes magictypes/fight/fireball.mtp in files().
    const char* file;  // below data/magictypes/, without ".mtp"
    int type;
    const char* cls;
    const char* name;
    const char* comment;
    const char* icon;
    int mana;
    int delay;
    int flavor;
    // The three loc flags and the numbers down to willpower are written under keys of the same
    // names, the flags as the words true or false.
    bool locPlayer;
    bool locItem;
    bool locMap;
    int distance;
    int dexterity;
    int intuition;
    int willpower;
    const char* skills;
    const char* ingredients;
    // Appended after the ingredients line with nothing added, so it must carry its own line ends.
    const char* extra;  // the class's own keys
};

// Item types of the demo world the spells name: 14 the torch (the fireball's
// projectile), 31 the potion, 32 bread, 33 grain, 34 coins; skill 3 is
// baking, 5 fire magic.
static_assert(DemoTypes::TORCH == 14 && DemoTypes::POTION == 31 && DemoTypes::BREAD == 32 &&
              DemoTypes::GRAIN == 33 && DemoTypes::COINS == 34);
// The numbers inside these strings are literals: bullet = 14, product = 32 and 31, the 32, 33 and
// 34 in the ingredients, and the skill numbers 3 and 5. That is why the static_assert above pins
// DemoTypes to them. Fields follow SpellSpec's order, and each icon name must also appear in
// ICONS.
const std::array<SpellSpec, 10> SPELLS{{
    {"fight/fireball", DemoSpells::FIREBALL, "Fight", "Fireball", "Hurls a ball of fire at a foe", "fireball.png", 12,
     3000, 2, false, true, true, 6, 0, 3, 2, "5:1", "",
     "bullet = 14\nradius = 1\noffence_puncture = 0\noffence_crash = 2\noffence_slash = 0\noffence_fire = 20\n"
     "offence_ice = 0\noffence_shock = 0\noffence_acid = 0\noffence_poison = 0\n"},
    {"bonus/stoneskin", DemoSpells::STONE_SKIN, "Bonus", "Stone skin", "Hardens the skin against blows",
     "stoneskin.png", 15, 5000, 0, true, false, false, 0, 0, 2, 3, "", "", "duration = 120\n"},
    {"production/bakebread", DemoSpells::BAKE_BREAD, "Production", "Bake bread",
     "Turns two handfuls of grain into a loaf", "bakebread.png", 5, 2000, 7, true, false, false, 0, 0, 1, 1, "3:2",
     "33:2:true:1", "product = 32\n"},
    {"light/glow", DemoSpells::GLOW, "MagicLight", "Glow", "A warm light that follows the caster or lights a place",
     "glow.png", 4, 1000, 4, true, false, true, 4, 0, 1, 0, "", "", "duration = 300\nlight = FFE8A0 6\n"},
    {"fight/frostshard", DemoSpells::FROST_SHARD, "Fight", "Frost shard", "A splinter of ice; no missile is seen",
     "frostshard.png", 8, 2000, 3, false, true, false, 5, 2, 2, 0, "5:2", "",
     "radius = 0\noffence_puncture = 4\noffence_crash = 0\noffence_slash = 0\noffence_fire = 0\n"
     "offence_ice = 14\noffence_shock = 0\noffence_acid = 0\noffence_poison = 0\n"},
    {"fight/gust", DemoSpells::GUST, "Fight", "Gust", "A blast of wind that knocks foes about", "gust.png", 6, 1500, 1,
     false, true, true, 4, 0, 0, 2, "", "",
     "bullet = -32768\nradius = 2\noffence_puncture = 0\noffence_crash = 6\noffence_slash = 0\n"
     "offence_fire = 0\noffence_ice = 0\noffence_shock = 1\noffence_acid = 0\noffence_poison = 0\n"},
    {"production/brewpotion", DemoSpells::BREW_POTION, "Production", "Brew potion",
     "A healing potion from bread and a few coins", "brewpotion.png", 20, 8000, 5, true, false, false, 0, 3, 4, 2,
     "3:4, 5:2", "32:1:true:2, 34:5:true:1:true", "product = 31\n"},
    {"bonus/shadowveil", DemoSpells::SHADOW_VEIL, "Bonus", "Shadow veil", "Wraps the caster in shadow for good",
     "shadowveil.png", 30, 20000, 6, true, false, false, 0, 4, 3, 5, "", "", "duration = -1\n"},
    {"bonus/purify", DemoSpells::PURIFY, "Bonus", "Purify", "Cleanses poison from the body", "purify.png", 10, 4000,
     8, true, true, false, 2, 0, 3, 3, "", "", "duration = 60\n"},
    {"bonus/blessing", DemoSpells::BLESSING, "Bonus", "Blessing", "The gods favour the caster for a while",
     "blessing.png", 25, 10000, 9, true, false, false, 0, 0, 4, 4, "", "", "duration = 600\n"},
}};

// Gives the words true and false that the three location flags are written as.
std::string flag(bool value) { return value ? "true" : "false"; }

// Colours of the ten elements, in element order.
constexpr std::array<uint32_t, 10> ELEMENT_COLOURS{0x7A5A32, 0x9CC8E0, 0xC83C1E, 0x2858B4, 0xE8D878,
                                                   0x8C8C9C, 0x302440, 0x3C8C32, 0xE8E8F0, 0xD4A82C};

// Scales each of the low three bytes of rgb by factor, rounding and clamping to 0..255, and drops
// the top byte so the caller adds alpha. For example, a channel of 200 becomes 220 at 1.1 and
// clamps to 255 at 1.35.
uint32_t shade(uint32_t rgb, double factor) {
    auto channel = [&](int shift) {
        const double v = static_cast<double>((rgb >> shift) & 0xFF) * factor;
        return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// The shape of an icon: a coverage from 0 to 1 at a point (x, y) in -1..1.
enum class Shape { DISC, SQUARE, OVAL, STAR, DIAMOND, BARS, FLASK, CRESCENT, RING, CROSS };

// Pairs an icon file name with its shape and two colours: inner at the icon's centre and outer at
// its rim, blended by icon().
struct IconSpec {
    const char* name;
    Shape shape;
    uint32_t inner;
    uint32_t outer;
};

// Looked up by exact file name in icon(); these names are the icon fields of SPELLS.
const std::array<IconSpec, 10> ICONS{{{"fireball.png", Shape::DISC, 0xFFF080, 0xE04010},
                                      {"stoneskin.png", Shape::SQUARE, 0xB0B0A8, 0x606058},
                                      {"bakebread.png", Shape::OVAL, 0xE8B870, 0x8C5020},
                                      {"glow.png", Shape::STAR, 0xFFFFF0, 0xFFD040},
                                      {"frostshard.png", Shape::DIAMOND, 0xF0FFFF, 0x60B0F0},
                                      {"gust.png", Shape::BARS, 0xFFFFFF, 0xB8D8E8},
                                      {"brewpotion.png", Shape::FLASK, 0xE070F0, 0x702880},
                                      {"shadowveil.png", Shape::CRESCENT, 0x9070C0, 0x201030},
                                      {"purify.png", Shape::RING, 0xFFFFFF, 0x80E0E0},
                                      {"blessing.png", Shape::CROSS, 0xFFF0A0, 0xC08820}}};

bool inside(Shape shape, double x, double y) {
    const double r = std::hypot(x, y);
    switch (shape) {
        case Shape::DISC: return r < 0.7;
        case Shape::SQUARE: return std::fabs(x) < 0.6 && std::fabs(y) < 0.6;
        case Shape::OVAL: return std::hypot(x / 0.8, y / 0.5) < 1.0;
        case Shape::STAR: return std::fabs(x) * std::fabs(y) < 0.04 && r < 0.85;
        case Shape::DIAMOND: return std::fabs(x) / 0.45 + std::fabs(y) / 0.85 < 1.0;
        case Shape::BARS: return std::fabs(x) < 0.75 && std::fmod(y + 1.0, 0.5) < 0.22;
        case Shape::FLASK: return std::hypot(x, y - 0.25) < 0.55 || (std::fabs(x) < 0.18 && y > -0.8 && y < 0);
        case Shape::CRESCENT: return r < 0.75 && std::hypot(x - 0.35, y + 0.15) > 0.6;
        case Shape::RING: return r < 0.75 && r > 0.5;
        case Shape::CROSS:
            return (std::fabs(x) < 0.18 && std::fabs(y) < 0.8) || (std::fabs(y + 0.2) < 0.18 && std::fabs(x) < 0.55);
    }
    // Reached only for a value outside the enum's ten shapes.
    return false;
}

// Creates any missing parent folders, then replaces the file. The stream is checked after close,
// so a failed open, write or flush all end with the path in error.
bool writeText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (code) {
        error = "cannot make " + path.parent_path().string() + ": " + code.message();
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace

// Builds each text in one fixed key order, after a "# name" line, with the class's extra keys
// last. For the fireball the path is magictypes/fight/fireball.mtp and the text begins "#
// Fireball\ntype = 1\nclass = Fight".
std::vector<DemoSpells::File> DemoSpells::files() {
    using std::to_string;
    std::vector<File> out;
    for (const SpellSpec& s : SPELLS) {
        std::string text = "# " + std::string(s.name) + "\ntype = " + to_string(s.type) + "\nclass = " + s.cls +
                           "\nname = " + s.name + "\ncomment = " + s.comment + "\nbitmap = " + s.icon +
                           "\nmana = " + to_string(s.mana) + "\ndelay = " + to_string(s.delay) +
                           "\nflavor = " + to_string(s.flavor) + "\nlocPlayer = " + flag(s.locPlayer) +
                           "\nlocItem = " + flag(s.locItem) + "\nlocMap = " + flag(s.locMap) +
                           "\ndistance = " + to_string(s.distance) + "\ndexterity = " + to_string(s.dexterity) +
                           "\nintuition = " + to_string(s.intuition) + "\nwillpower = " + to_string(s.willpower) +
                           "\nskills = " + s.skills + "\ningredients = " + s.ingredients + "\n" + s.extra;
        out.push_back({"magictypes/" + std::string(s.file) + ".mtp", std::move(text)});
    }
    return out;
}

// Keeps SPELLS order, so write() produces the icons in the same order as the type files.
std::vector<std::string> DemoSpells::iconNames() {
    std::vector<std::string> names;
    for (const SpellSpec& s : SPELLS) names.emplace_back(s.icon);
    return names;
}

// An element outside 0..9 returns an empty image before any pixels are made.
RgbaImage DemoSpells::background(int element) {
    if (element < 0 || element >= static_cast<int>(ELEMENT_COLOURS.size())) return {};
    const uint32_t base = ELEMENT_COLOURS[static_cast<size_t>(element)];
    RgbaImage image;
    image.width = image.height = SIDE;
    image.pixels.resize(static_cast<size_t>(SIDE) * SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            // Distance to the nearest border: 0 on the outermost pixels, 1 one pixel in, so edge <
            // 2 marks the rim.
            const int edge = std::min({x, y, SIDE - 1 - x, SIDE - 1 - y});
            // A lighter two-pixel rim, and the tile darkening slightly towards the bottom.
            const double factor = edge < 2 ? 1.35 : 1.1 - 0.25 * y / SIDE;
            // Every background pixel is opaque. Inside the rim the factor falls from 1.1 at row 0
            // to about 0.857 at row 37 (1.1 - 0.25 × 37 / 38).
            image.pixels[static_cast<size_t>(y) * SIDE + x] = 0xFF000000u | shade(base, factor);
        }
    return image;
}

RgbaImage DemoSpells::icon(const std::string& name) {
    // Linear search by exact name; an unknown name returns an empty image.
    const auto spec = std::find_if(ICONS.begin(), ICONS.end(), [&](const IconSpec& s) { return name == s.name; });
    if (spec == ICONS.end()) return {};
    RgbaImage image;
    image.width = image.height = SIDE;
    // resize zero-fills, so pixels the shape never covers stay fully transparent.
    image.pixels.resize(static_cast<size_t>(SIDE) * SIDE);
    constexpr int SAMPLES = 4;  // 4 × 4 samples per pixel smooth the edges
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            int hits = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // Maps subsample centres into -1..1. For x = 0 and sx = 0 this is (0 + 0.125)
                    // / 38 × 2 - 1, about -0.993.
                    const double u = (x + (sx + 0.5) / SAMPLES) / SIDE * 2 - 1;
                    const double v = (y + (sy + 0.5) / SAMPLES) / SIDE * 2 - 1;
                    hits += inside(spec->shape, u, v);
                }
            if (hits == 0) continue;
            // Colour is taken at the pixel centre. t is that centre's distance from the icon's
            // middle, capped at 1, so the colour runs from inner in the middle to outer at radius
            // 1 and beyond.
            const double cx = (x + 0.5) / SIDE * 2 - 1, cy = (y + 0.5) / SIDE * 2 - 1;
            const double t = std::min(1.0, std::hypot(cx, cy));
            auto mix = [&](int shift) {
                const double i = (spec->inner >> shift) & 0xFF, o = (spec->outer >> shift) & 0xFF;
                return static_cast<uint32_t>(std::lround(i + (o - i) * t)) << shift;
            };
            // Coverage becomes alpha: 16 hits give 255 and 8 give 127 after integer division.
            const uint32_t alpha = static_cast<uint32_t>(hits * 255 / (SAMPLES * SAMPLES));
            // Alpha goes in the top byte, with the mixed channels in the same bit places as the
            // spec colours.
            image.pixels[static_cast<size_t>(y) * SIDE + x] = alpha << 24 | mix(16) | mix(8) | mix(0);
        }
    return image;
}

// Works in three stages and returns at the first failure, leaving files already written in place.
bool DemoSpells::write(const std::filesystem::path& root, const std::filesystem::path& magicFolder,
                       std::string& error) {
    for (const File& file : files())
        if (!writeText(root / "data" / file.path, file.text, error)) return false;
    std::error_code code;
    std::filesystem::create_directories(magicFolder, code);
    if (code) {
        error = "cannot make " + magicFolder.string() + ": " + code.message();
        return false;
    }
    // One background per ELEMENTS entry, with index e also choosing ELEMENT_COLOURS[e]. For
    // example, e = 2 gives hintergrund-fire.png.
    for (int e = 0; e < static_cast<int>(std::size(ELEMENTS)); ++e) {
        const std::filesystem::path file = magicFolder / ("hintergrund-" + std::string(ELEMENTS[e]) + ".png");
        // On failure the message in error is prefixed with the file's path.
        if (!PngFile::writeRgba(file, background(e), error)) {
            error = file.string() + ": " + error;
            return false;
        }
    }
    for (const std::string& name : iconNames()) {
        const std::filesystem::path file = magicFolder / name;
        // Icons go into the same folder under their own names, for example
        // magicFolder/fireball.png.
        if (!PngFile::writeRgba(file, icon(name), error)) {
            error = file.string() + ": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace quilmar::sampledata
