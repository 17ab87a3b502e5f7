#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/World.h"
#include "core/constants/IOConstants.h"
#include "core/doubles/WorldDoubles.h"
#include "kestavel/Depot.h"
#include "kestavel/IO.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "kestavel/SkillType.h"
#include "support/Capture.h"
#include "support/Files.h"

namespace testsupport {

// Item type files and a 1 × 1 sprite model "box.mdl" below a scratch data
// folder that is the working folder; map 0 is a 10 × 10 field with ground at 0.
class ItemTypeFolder : public ::testing::Test {
protected:
    ItemTypeFolder() {
        reset();
        dir.write("data/models/box.mdl",
                  "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n"
                  " stack0x0 = 0,20,20\n}\n");
        quilmar::core::World::getWorld().add(map);
        map->fill(-10, 10);
    }
    ~ItemTypeFolder() override {
        quilmar::core::World::getWorld().clear();
        reset();
    }
    static void reset() {
        zun::kestavel::ItemType::resetForTests();
        zun::kestavel::SkillType::resetForTests();
        zun::kestavel::Depot::resetForTests();
        zun::kestavel::Model::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        zun::kestavel::IO::resetForTests();
        zun::kestavel::Map::now = 0;
    }
    // A type of the class with the base keys every item needs, the box model and body.
    void itemType(int type, const std::string& cls, const std::string& body) {
        dir.write("data/itemtypes/t" + std::to_string(type) + ".itp",
                  "type = " + std::to_string(type) + "\nclass = " + cls +
                      "\nsprite = box.mdl\nweight = 2\nlowerTol = 20\nupperTol = 5\n" + body);
    }
    template <typename T>
    std::shared_ptr<T> make(int64_t id, int16_t type) {
        return std::dynamic_pointer_cast<T>(zun::kestavel::ItemType::getInstance(id, type));
    }

    TempDir dir;
    WorkingFolder here{dir.path()};
    std::shared_ptr<testdoubles::TestMap> map = std::make_shared<testdoubles::TestMap>(0, 10, 10);
};

}  // namespace testsupport
