/*
 * Checks the lookups that UseEntries and IdentifyEntries build from their ini files. The fixture
 * writes those files into a scratch folder, and that folder is the working folder for each test's
 * life. The static tables of both classes and the IO paths are reset before and after every test,
 * so each test reads only the files it wrote.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/constants/IOConstants.h"
#include "core/doubles/WorldDoubles.h"
#include "kestavel/IdentifyEntries.h"
#include "kestavel/UseEntries.h"
#include "support/Capture.h"
#include "support/Files.h"

namespace {

using zun::kestavel::IdentifyEntries;
using zun::kestavel::UseEntries;

// The recipe files below a scratch serverinit folder, read from inside it.
class RecipeEntriesTest : public ::testing::Test {
protected:
    // Resetting in both the constructor and the destructor keeps a table loaded by an earlier
    // test, or by this one, from leaking into the next.
    RecipeEntriesTest() { reset(); }
    ~RecipeEntriesTest() override { reset(); }
    static void reset() {
        quilmar::core::constants::IOConstants::resetForTests();
        UseEntries::resetForTests();
        IdentifyEntries::resetForTests();
    }
    // Builds one Use block in which only the product and the ingredient field vary.
    static std::string use(int product, const std::string& ingredients) {
        return "Use\n{\n\tproduct = " + std::to_string(product) +
               "\n\tbadType = 2\n\tsuccess = 50\n\texp = 5\n\tskills = 3:10\n\tingredients = " + ingredients +
               "\n\tcomment = x\n}\n";
    }
    // Builds one Identify block whose result is source + 1, with the skills field given as
    // written.
    static std::string identify(int source, const std::string& skills) {
        return "Identify\n{\n source = " + std::to_string(source) + "\n result = " + std::to_string(source + 1) +
               "\n success = 50\n exp = 5\n comment = c\n skills = " + skills + "\n}\n";
    }

    // The folder is declared first because the working-folder member is built from its path, and
    // members are destroyed in reverse order.
    testsupport::TempDir dir;
    testsupport::WorkingFolder here{dir.path()};
};

TEST_F(RecipeEntriesTest, ProductsByIngredientInTableOrder) {
    dir.write("data/serverinit/useentries.ini", use(30, "5|7:2:true:1") + use(20, "7:1:true:1") + use(40, "8:1:true:1"));
    auto seven = UseEntries::getProductByIngredient(7);
    // Products 30 and 20 both list ingredient 7, and 40 does not.
    ASSERT_EQ(seven->size(), 2);
    EXPECT_EQ(seven->get(0)->getType(), 20);
    // Product 20 comes before 30 even though the file lists 30 first.
    EXPECT_EQ(seven->get(1)->getType(), 30);
    // An ingredient that no product uses gives an empty list rather than null.
    EXPECT_EQ(UseEntries::getProductByIngredient(9)->size(), 0);
}

TEST_F(RecipeEntriesTest, IdentifyChecksEverySkillOfTheRule) {
    // Rule 10 needs skill 3 at 10 and skill 4 at 5; rule 12 has an empty skills field.
    dir.write("data/serverinit/identifyentries.ini",
              identify(10, "3:10,4:5") + identify(12, ""));
    testdoubles::TestPlayer player;
    player.skills.add(std::make_shared<testdoubles::TestSkill>(3, 10));
    EXPECT_TRUE(IdentifyEntries::contains(10));
    EXPECT_FALSE(IdentifyEntries::contains(11));
    EXPECT_FALSE(IdentifyEntries::check(player, 11));  // no rule
    EXPECT_FALSE(IdentifyEntries::check(player, 10));  // skill 4 missing
    EXPECT_TRUE(IdentifyEntries::check(player, 12));   // a rule without skills
    player.skills.add(std::make_shared<testdoubles::TestSkill>(4, 4));
    EXPECT_FALSE(IdentifyEntries::check(player, 10));  // too low
    // A second entry for skill 4 at exactly 5 passes, and skill 3 at exactly 10 passes too, so the
    // minimums are inclusive.
    player.skills.add(std::make_shared<testdoubles::TestSkill>(4, 5));
    EXPECT_TRUE(IdentifyEntries::check(player, 10));
}

}  // namespace
