/*
 * Checks the spell-type table, which is built from every spell file under data/magictypes, as
 * MagicType subclasses ordered by type number. The fixture resets the static table, the flavor
 * graphics, the IO constants and the IO state both before and after each test, so each test reads
 * its own files instead of a table left by another test. spellText builds a complete spell file
 * with one key optionally left out, which lets the tests produce one particular broken file. The
 * tests cover the demo spells with their pictures, reading from nested folders while skipping
 * others, and the process ending with code 255 when a spell cannot be built, whether it is read
 * from the folder or added later.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SampleTheme.h"
#include "core/constants/IOConstants.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "kestavel/ItemType.h"
#include "kestavel/Model.h"
#include "kestavel/magic/Bonus.h"
#include "kestavel/magic/Fight.h"
#include "kestavel/magic/MagicLight.h"
#include "kestavel/magic/MagicTypes.h"
#include "kestavel/magic/Production.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/SDLSupport.h"

namespace {

using quilmar::core::constants::IOConstants;
using zun::kestavel::magic::Bonus;
using zun::kestavel::magic::Fight;
using zun::kestavel::magic::MagicLight;
using zun::kestavel::magic::MagicType;
using zun::kestavel::magic::MagicTypes;
using zun::kestavel::magic::Production;

class MagicTypesTest : public ::testing::Test {
protected:
    MagicTypesTest() { reset(); }
    ~MagicTypesTest() override { reset(); }
    // The table is built on the first getTypes call, so without this reset a test would see a
    // table built from another test's files.
    static void reset() {
        MagicTypes::resetForTests();
        MagicType::resetFlavorsForTests();
        IOConstants::resetForTests();
        zun::kestavel::IO::resetForTests();
    }

    // A spell file of the class with every key but those in skip.
    static std::string spellText(int type, const std::string& cls, const std::string& skip = "") {
        // Each key except the first starts after a newline, and the skip lookup depends on that
        // "\n" prefix.
        std::string text = "type = " + std::to_string(type) + "\nclass = " + cls +
                           "\nname = S\ncomment = c\nbitmap = none.png\nmana = 1\ndelay = 1\nflavor = 0\n"
                           "locPlayer = true\nlocItem = false\nlocMap = false\ndistance = 0\ndexterity = 0\n"
                           "intuition = 0\nwillpower = 0\nskills =\ningredients =\nduration = 5\n";
        if (!skip.empty()) {
            // For skip "mana", at points at the newline before "mana = 1". The erase starts one
            // past it and removes (next newline − at) characters, so "mana = 1\n" goes as one
            // whole line.
            const size_t at = text.find("\n" + skip + " =");
            text.erase(at + 1, text.find('\n', at + 1) - at);
        }
        return text;
    }
};

TEST_F(MagicTypesTest, TheDemoSpellsBuildWithTheirPictures) {
    // The demo spells load their bitmaps, so a display must be up before the table is built.
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    testsupport::LogCapture log;
    const auto& spells = MagicTypes::getTypes();
    ASSERT_EQ(spells.size(), 10);
    std::set<int> flavors;
    std::set<int16_t> classes;
    // Index i holds type i + 1, so the ten demo files give the types 1 to 10 with no gaps.
    for (int i = 0; i < spells.size(); ++i) {
        const auto& spell = spells.get(i);
        EXPECT_EQ(spell->getType(), i + 1) << "ascending type order";
        EXPECT_NE(spell->getBitmap(), nullptr) << spell->getName();
        flavors.insert(spell->getFlavor());
        classes.insert(spell->getMagicClass());
    }
    EXPECT_EQ(flavors.size(), 10u) << "every element once";
    EXPECT_EQ(classes.size(), 4u) << "every spell class";
    EXPECT_EQ(log.lines().find("ERROR"), std::string::npos) << log.lines();

    // The dynamic casts check that the class key of each file built the matching MagicType
    // subclass.
    auto fireball = std::dynamic_pointer_cast<Fight>(MagicTypes::getMagicType(1));
    ASSERT_NE(fireball, nullptr);
    EXPECT_EQ(fireball->getName(), "Fireball");
    EXPECT_EQ(fireball->getBulletType(), 14);
    EXPECT_EQ(std::dynamic_pointer_cast<Fight>(MagicTypes::getMagicType(5))->getBulletType(), Fight::NO_BULLET);
    EXPECT_EQ(std::dynamic_pointer_cast<MagicLight>(MagicTypes::getMagicType(4))->getColor(), 0xFFE8A0u);
    EXPECT_EQ(std::dynamic_pointer_cast<Production>(MagicTypes::getMagicType(7))->getIngredients().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<Bonus>(MagicTypes::getMagicType(8))->getDuration(), -1);
    // Only types 1 to 10 exist, so 11 finds nothing rather than failing.
    EXPECT_EQ(MagicTypes::getMagicType(11), nullptr);
    // getTypeValue returns the raw string of a key from the file, and nullopt for an unknown key
    // or an unknown type.
    EXPECT_EQ(MagicTypes::getTypeValue(3, "product"), "32");
    EXPECT_EQ(MagicTypes::getTypeValue(3, "nothing"), std::nullopt);
    EXPECT_EQ(MagicTypes::getTypeValue(99, "name"), std::nullopt);

    // The element backgrounds: ten tiles of ten different colours.
    std::set<uint32_t> centres;
    for (const auto& image : MagicType::MAGIC_FLAVORS_GFX()) {
        ASSERT_NE(image, nullptr);
        // The mask drops the top byte, so only the RGB of each tile's centre is compared.
        centres.insert(image->getPixel(19, 19) & 0xFFFFFF);
    }
    EXPECT_EQ(centres.size(), 10u);
    EXPECT_EQ(MagicType::getFlavorGfx(9), MagicType::MAGIC_FLAVORS_GFX()[9]);
    // The flavor tiles are indexed 0 to 9, so both 10 and −1 are outside the range and give
    // nullptr.
    EXPECT_EQ(MagicType::getFlavorGfx(10), nullptr);
    EXPECT_EQ(MagicType::getFlavorGfx(-1), nullptr);
}

TEST_F(MagicTypesTest, TheTableIsReadFromEveryFolderOnFirstUse) {
    // The working folder moves into the temporary directory, so the relative data/magictypes path
    // resolves there.
    testsupport::TempDir dir;
    testsupport::WorkingFolder here(dir.path());
    dir.write("data/magictypes/b/two.mtp", spellText(2, "Bonus"));
    dir.write("data/magictypes/one.mtp", spellText(1, "Bonus"));
    // The file with class "Nonsense" in .svn would end the client if it were read. A count of 2
    // shows that .svn and the .txt file are skipped, while the subfolder b is read.
    dir.write("data/magictypes/.svn/three.mtp", spellText(3, "Nonsense"));
    dir.write("data/magictypes/notes.txt", "not a spell");
    testsupport::LogCapture log;
    ASSERT_EQ(MagicTypes::getTypes().size(), 2);
    // two.mtp sits in a subfolder, yet type 1 comes first, because the table is ordered by type
    // and not by the path it came from.
    EXPECT_EQ(MagicTypes::getTypes().get(0)->getType(), 1);
    EXPECT_EQ(MagicTypes::getTypes().get(1)->getType(), 2);

    // An empty or missing folder gives an empty table.
    reset();
    std::filesystem::remove_all(dir.path() + "/data/magictypes");
    EXPECT_EQ(MagicTypes::getTypes().size(), 0);
}

TEST_F(MagicTypesTest, ASpellThatCannotBeBuiltEndsTheClient) {
    testsupport::TempDir dir;
    testsupport::WorkingFolder here(dir.path());
    dir.write("data/magictypes/one.mtp", spellText(1, "Bonus"));
    dir.write("data/magictypes/two.mtp", spellText(2, "Bonus", "mana"));
    // The death test runs the statement in a child process. Sending the log to standard error
    // there is what lets the message pattern match.
    EXPECT_EXIT((testsupport::logToStandardError(), MagicTypes::getTypes()), ::testing::ExitedWithCode(255),
                "IllegalArgumentException: magic type '.*two.mtp': \"mana\" is missing");

    // Class names are matched as written, so "fight" becomes the unknown class
    // zun.kestavel.magic.fight.
    dir.write("data/magictypes/two.mtp", spellText(2, "fight"));
    EXPECT_EXIT((testsupport::logToStandardError(), MagicTypes::getTypes()), ::testing::ExitedWithCode(255),
                "WARNING: class not found: zun.kestavel.magic.fight");

    dir.write("data/magictypes/two.mtp", spellText(2, "Bonus", "class"));
    EXPECT_EXIT((testsupport::logToStandardError(), MagicTypes::getTypes()), ::testing::ExitedWithCode(255),
                "\"class\" is missing");

    // Adding a broken entry to a built table ends the client just the same.
    dir.write("data/magictypes/two.mtp", spellText(2, "Bonus"));
    testsupport::LogCapture log;
    ASSERT_EQ(MagicTypes::getTypes().size(), 2);
    // readTypeFile only parses the file. A missing key is reported when addType builds the spell.
    auto broken = zun::kestavel::IO::readTypeFile(dir.write("extra.mtp", spellText(3, "Bonus", "duration")));
    EXPECT_EXIT((testsupport::logToStandardError(), MagicTypes::addType(broken)), ::testing::ExitedWithCode(255),
                "\"duration\" is missing");
    // dir.write overwrites extra.mtp and returns its path, so the same name now holds a complete
    // spell.
    MagicTypes::addType(zun::kestavel::IO::readTypeFile(dir.write("extra.mtp", spellText(3, "Bonus"))));
    EXPECT_EQ(MagicTypes::getTypes().size(), 3);
    EXPECT_EQ(MagicTypes::getTypeValue(3, "duration"), "5");
}

}  // namespace
