#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "PngFile.h"

namespace quilmar::sampledata {

// The demo world's spells: one magic type file per spell below
// data/magictypes/ (every spell class, every element once), their icons and
// the ten element backgrounds "hintergrund-*.png" below the theme's magic/
// folder, where the spell table loads them.
class DemoSpells {
public:
    // Spell type numbers; 1 is the attack spell the client treats specially.
    static constexpr int FIREBALL = 1;
    static constexpr int STONE_SKIN = 2;
    static constexpr int BAKE_BREAD = 3;
    static constexpr int GLOW = 4;
    static constexpr int FROST_SHARD = 5;
    static constexpr int GUST = 6;
    static constexpr int BREW_POTION = 7;
    static constexpr int SHADOW_VEIL = 8;
    static constexpr int PURIFY = 9;
    static constexpr int BLESSING = 10;

    // Element background names in element order (earth .. divine).
    static constexpr const char* ELEMENTS[] = {"earth",    "air",      "fire",   "water",  "light",
                                               "magicdevice", "darkness", "nature", "purity", "divine"};
    // Icon and background side in pixels: the size of a spell button.
    static constexpr int SIDE = 38;

    // One file: its path below data/ and its text.
    struct File {
        std::string path;
        std::string text;
    };

    // The magic type files, in writing order.
    static std::vector<File> files();
    // The icon file names below the magic/ folder, one per spell.
    static std::vector<std::string> iconNames();

    // The background of element i (0..9): a tile of the element's colour with
    // a lighter rim; an empty image outside 0..9.
    static RgbaImage background(int element);
    // The icon of that name: the spell's sign on a clear ground; empty for an unknown name.
    static RgbaImage icon(const std::string& name);

    // Writes the type files below root/data and the pictures into magicFolder;
    // false with the reason in error.
    static bool write(const std::filesystem::path& root, const std::filesystem::path& magicFolder, std::string& error);
};

}  // namespace quilmar::sampledata
