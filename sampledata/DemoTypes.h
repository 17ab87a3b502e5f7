#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quilmar::sampledata {

// The demo world's type and rule files, in the formats the client reads:
// item types (data/itemtypes/*.itp, one type of every object class), skill
// types (data/skilltypes/*.stp), the use and identify recipes and one quest
// (below data/serverinit/). The item types name the sprite models that
// SampleData writes.
class DemoTypes {
public:
    // Item type numbers of the demo world.
    static constexpr int PLAYER = 1;
    static constexpr int SWORD = 10;
    static constexpr int FLAME_SWORD = 11;
    static constexpr int BOW = 12;
    static constexpr int ARROWS = 13;
    static constexpr int TORCH = 14;
    static constexpr int LEATHER_ARMOUR = 20;
    static constexpr int BLESSED_SHIELD = 21;
    static constexpr int AMULET = 22;
    static constexpr int BOOK = 30;
    static constexpr int POTION = 31;
    static constexpr int BREAD = 32;
    static constexpr int GRAIN = 33;
    static constexpr int COINS = 34;
    static constexpr int BACKPACK = 40;
    static constexpr int CHEST = 41;
    static constexpr int DEPOT = 42;
    static constexpr int CORPSE = 43;
    static constexpr int TRADER = 50;
    static constexpr int WOLF = 60;
    static constexpr int TROLL = 61;

    // One file: its path below data/ and its text.
    struct File {
        std::string path;
        std::string text;
    };

    // Every file, in writing order.
    static std::vector<File> files();

    // Writes the files below root (the folder that holds data/); false with
    // the reason in error.
    static bool write(const std::filesystem::path& root, std::string& error);
};

}  // namespace quilmar::sampledata
