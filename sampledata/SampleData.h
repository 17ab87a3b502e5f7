#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quilmar::sampledata {

struct SpriteSpec;

// Writes the program's sample data below an output root: the configuration
// file data/config/quilmar.ini (only when there is none), the interface theme
// under data/gui/default/ (the folder the client reads with the default
// configuration), the sample character and the demo world's sprite models
// under data/models/. One member per asset group; each returns false after
// printing what failed to the error stream.
class SampleData {
public:
    explicit SampleData(std::filesystem::path root);

    // Every asset group, in order; stops at the first that fails.
    bool writeAll();

    // data/config/quilmar.ini with every key the client reads at its default
    // (server.ip the loopback address of the demo server), written through the
    // client's own configuration store and read back to check it. An existing
    // file is left as it is.
    bool writeConfiguration();

    // The glyph sheets fonts/Arial_6.png, Arial_8.png and Arial_10.png.
    bool writeFonts();

    // The pointer pictures pointers/arrow.png, move.png, no.png, grab.png and attack.png.
    bool writePointers();

    // The scroll bar pictures scrollbar/up.png, down.png, left.png, right.png,
    // ver_scroller.png, hor_scroller.png, ver_scroller_small.png,
    // ver_background.png and hor_background.png.
    bool writeScrollBars();

    // The pictures of the theme table and the game screen's window buttons
    // (see ThemePictures): panel frame pieces, bar overlays, icon buttons,
    // hit point figures, warning signs and the login background
    // backgrounds/login.jpg.
    bool writeTheme();

    // The skinned sample character: models/characters/human/human.mesh,
    // human_idle.anim, human_walk.anim and human.png, and its equipment mesh
    // models/items/helmet/helmet.mesh, below data/.
    bool writeCharacters();

    // The demo world's sprite models below data/models/, each with its maps,
    // occlusion data and thumbnail (see SpriteRenderer for the view they are
    // rendered in): floor/grass, stone and sand tiles.
    bool writeFloorTiles();
    // walls/wall_x, wall_z and wall_corner.
    bool writeWalls();
    // scenery/tree (with a soft crown) and the 2 x 2 scenery/house.
    bool writeScenery();
    // items/chest and items/torch.
    bool writeItems();
    // The demo objects' sprites below items/: sword, bow, arrows, armour,
    // shield, amulet, book, potion, bread, grain, coins and bag.
    bool writeItemModels();
    // The beings: the 3D model characters/human/human.mdl over the sample
    // character's mesh (with its thumbnail human.png), and the sprites
    // creatures/wolf and creatures/troll.
    bool writeCreatureModels();
    // The item and skill types, recipes and the quest of the demo world (see DemoTypes).
    bool writeTypes();
    // The models the engine loads by path: editor/empty, editor/light,
    // editor/particle, the tile marker crosshairs/mark and the fallback
    // model test/dach8aKaminN.
    bool writeEditorModels();

    // The particle effects below data/particles/: the sprites sprites/flame.png,
    // spark.png and smoke.png, and the effect files fire/torch.ptl (an endless
    // flame), playerLogin.ptl and animalSpawn.ptl (one burst of sparks),
    // levelUpgrade.ptl (two rounds of sparks rising around a character on a
    // level up) and collision.ptl (a puff of smoke).
    bool writeParticles();

    // The demo world's spells: the magic type files below data/magictypes/,
    // the spell icons and the element backgrounds below the theme's magic/
    // folder (see DemoSpells).
    bool writeSpells();

    // The world list, the demo map file, its cell archive and overview image (see DemoMap),
    // and data.zip indexing the world list and map file (written with libzip).
    bool writeDemoMap();

    std::filesystem::path themePath() const;
    std::filesystem::path configurationPath() const;
    std::filesystem::path particlesPath() const;
    std::filesystem::path modelsPath() const;

private:
    bool writeModels(const std::vector<SpriteSpec>& specs);
    bool fail(const std::string& what) const;
    // Makes the folder; false after the error line when it cannot be made.
    bool makeFolder(const std::filesystem::path& folder) const;

    std::filesystem::path root;
};

}  // namespace quilmar::sampledata
