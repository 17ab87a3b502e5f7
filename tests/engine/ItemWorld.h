/*
 * Gives tests a scratch data folder holding sprite models and item type files, read from inside
 * it, with map 0 registered in the world. The constructor starts the display, resets the engine's
 * static type tables, caches and paths, writes three models and five item types, then adds and
 * fills the map. The destructor clears the world and resets again, so no test sees another's types
 * or clock. model, itemType and humanModels write further files, and placed builds and positions
 * an instance of a type already written.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SampleTheme.h"
#include "core/World.h"
#include "core/constants/IOConstants.h"
#include "core/doubles/WorldDoubles.h"
#include "kestavel/IO.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/SkillType.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/Material.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/SDLSupport.h"

namespace testsupport {

// Item and skill type files and sprite models below a scratch data folder,
// read from inside it; map 0 is a 10 × 10 field with ground at 0.
class ItemWorld : public ::testing::Test {
public:
    // Forgets the type tables, caches and paths, and sets the engine clock to 0.
    static void reset() {
        zun::kestavel::ItemType::resetForTests();
        zun::kestavel::SkillType::resetForTests();
        zun::kestavel::Model::resetForTests();
        zun::kestavel::threedee::Material::resetTextureCacheForTests();
        zun::kestavel::particles::ParticleEffect::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        zun::kestavel::IO::resetForTests();
        zun::kestavel::Map::now = 0;
    }

protected:
    ItemWorld() {
        // Redrawing an object on a map reaches the engine view, which needs the display started first.
        EXPECT_TRUE(startDisplay());
        reset();
        // flat is 1 × 1, long is 2 × 1 wide, and long3d is the same footprint as long but adds a
        // Graphics section naming a 3D mesh.
        model("flat", 1, 1, 40, "");
        model("long", 2, 1, 40, "");
        model("long3d", 2, 1, 40, "Graphics\n{\n thumb = 'none.png'\n 3DModel = 'x.mesh'\n}\n");
        itemType(10, "Item", "sprite = flat.mdl\nname = Stone\nis_moveable = TRUE\nis_unique = yes\n");
        // The body already names weight, so itemType keeps 7 and does not add the default 3.
        itemType(11, "Player", "sprite = flat.mdl\nweight = 7\n");
        itemType(12, "Item", "sprite = long.mdl\nis_unique = true\nstructurepoints = 30\n");
        itemType(13, "Item", "sprite = long3d.mdl\n");
        itemType(14, "Item", "sprite = flat.mdl\nis_unique = true\n");
        quilmar::core::World::getWorld().add(map);
        map->fill(-10, 10);
    }
    ~ItemWorld() override {
        quilmar::core::World::getWorld().clear();
        reset();
    }
    void model(const std::string& name, int w, int d, int height, const std::string& extra) {
        std::string stacks;
        // One stack line per cell: model("long", 2, 1, 40, "") writes "stack0x0 = 0,40,40" and
        // "stack1x0 = 0,40,40".
        for (int x = 0; x < w; ++x)
            for (int z = 0; z < d; ++z)
                stacks += " stack" + std::to_string(x) + "x" + std::to_string(z) + " = 0," + std::to_string(height) +
                          "," + std::to_string(height) + "\n";
        dir.write("data/models/" + name + ".mdl", "CollisionData\n{\n width = " + std::to_string(w) +
                                                      "\n depth = " + std::to_string(d) +
                                                      "\n shadowWidth = 1\n shadowDepth = 3\n" + stacks + "}\n" + extra);
    }
    // A type with the required keys unless body replaces them.
    void itemType(int type, const std::string& cls, const std::string& body, bool required = true) {
        std::string text = "type = " + std::to_string(type) + "\nclass = " + cls + "\n" + body;
        // The test is a plain substring search, so any body text containing "weight" suppresses
        // the default; with required false neither the weight nor the tolerance keys are added.
        if (required && body.find("weight") == std::string::npos) text += "weight = 3\n";
        if (required) text += "lowerTol = 20\nupperTol = 5\n";
        dir.write("data/itemtypes/t" + std::to_string(type) + ".itp", text);
    }
    // The sample character (models/characters/human/human.mdl, a skinned mesh
    // with idle and walk animations) and its helmet (models/items/helmet/helmet.mdl).
    void humanModels() {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(sampleRoot().path()) / "data/models";
        const fs::path to = fs::path(dir.path()) / "data/models";
        fs::create_directories(to / "characters/human");
        fs::create_directories(to / "items/helmet");
        // copy_file with default options fails when the target exists, so humanModels can run only
        // once per fixture.
        for (const char* f : {"human.mesh", "human_idle.anim", "human_walk.anim", "human.png"})
            fs::copy_file(from / "characters/human" / f, to / "characters/human" / f);
        fs::copy_file(from / "items/helmet/helmet.mesh", to / "items/helmet/helmet.mesh");
        // Written after the copies so the .mdl files sit beside the mesh and animation files they
        // name.
        model("characters/human/human", 1, 1, 120,
              "Graphics\n{\n thumb = 'none.png'\n 3DModel = 'human.mesh'\n 3DModel_idle = 'human_idle.anim'\n"
              " 3DModel_walk = 'human_walk.anim'\n}\n");
        model("items/helmet/helmet", 1, 1, 20, "Graphics\n{\n thumb = 'none.png'\n 3DModel = 'helmet.mesh'\n}\n");
    }
    std::shared_ptr<zun::kestavel::Item> placed(int64_t id, int16_t type, int16_t x, int16_t z) {
        // Goes through the type table, so the type's file must already be in data/itemtypes.
        auto item = zun::kestavel::ItemType::getInstance(id, type);
        item->setPos(false, 0, x, z, 0);
        return item;
    }

    // dir is declared before here, so the folder exists before it becomes the working folder and
    // is destroyed after here.
    TempDir dir;
    WorkingFolder here{dir.path()};
    std::shared_ptr<testdoubles::TestMap> map = std::make_shared<testdoubles::TestMap>(0, 10, 10);
};

}  // namespace testsupport
