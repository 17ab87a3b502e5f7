/*
 * Tests IOConstants, which builds file paths and file filters from the INIParser store, the
 * working folder and the HOME variable, and caches each path on first use. The fixture clears both
 * caches and saves HOME before each test. Afterwards it restores HOME and clears the caches again,
 * so a test that loads its own ini text or changes HOME cannot leak values into the next test.
 */
#include "core/constants/IOConstants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/Capture.h"
#include "tools/INIParser.h"

using quilmar::core::constants::IOConstants;
using zun::tools::INIParser;

namespace {

class IOConstantsTest : public ::testing::Test {
protected:
    // Both resets run before any path is read, because a path cached by an earlier test would
    // ignore the ini loaded here.
    void SetUp() override {
        INIParser::resetForTests();
        IOConstants::resetForTests();
        const char* home = std::getenv("HOME");
        // HOME may be unset. savedHome then stays empty, and TearDown removes the variable instead
        // of setting it.
        if (home != nullptr) savedHome = home;
    }
    void TearDown() override {
        if (savedHome) {
            setenv("HOME", savedHome->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        INIParser::resetForTests();
        IOConstants::resetForTests();
    }
    // Writes the text as quilmar.ini in the temporary folder and loads it into the INIParser
    // store.
    void load(const std::string& text) { INIParser::loadFile(dir.write("quilmar.ini", text)); }

    testsupport::TempDir dir;
    std::optional<std::string> savedHome;
};

}  // namespace

TEST_F(IOConstantsTest, ThemePathsFollowGuiHomeAndGuiTheme) {
    struct Case {
        const char* ini;
        const char* guiPath;
        const char* themePath;
    };
    // gui.home picks the folder under data/ and falls back to gui. gui.theme picks the folder
    // below that and falls back to default. Blanks around = are dropped.
    const Case cases[] = {
        {"[gui]\nhome=skin\n", "data/skin/", "data/skin/default/"},
        {"[gui]\ntheme=dark\n", "data/gui/", "data/gui/dark/"},
        {"[gui]\nhome = skin\ntheme = dark\n", "data/skin/", "data/skin/dark/"},
        {"[server]\nip=1.2.3.4\n", "data/gui/", "data/gui/default/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        load(c.ini);
        // Without this reset, the paths would keep the values cached from the previous case.
        IOConstants::resetForTests();
        EXPECT_EQ(IOConstants::GUI_PATH(), c.guiPath);
        EXPECT_EQ(IOConstants::GUI_THEME_PATH(), c.themePath);
        // Spell images and equipment sit below the theme folder, so they follow both keys.
        EXPECT_EQ(IOConstants::SPELL_IMAGES_PATH(), std::string(c.themePath) + "magic/");
        EXPECT_EQ(IOConstants::EQUIPMENT_PATH(), std::string(c.themePath) + "equipment/");
    }
}

TEST_F(IOConstantsTest, MissingKeysGiveDefaultsAndAreLoggedByTheStore) {
    load("[gui]\nhome=skin\n");
    testsupport::LogCapture log;
    EXPECT_EQ(IOConstants::GUI_THEME_PATH(), "data/skin/default/");
    // The miss is logged by INIParser as an INFO line that names section.key.
    EXPECT_TRUE(log.contains("INFO: INIParser, key not found: gui.theme")) << log.lines();
}

TEST_F(IOConstantsTest, PathsAreBuiltOnceOnFirstUse) {
    load("[gui]\nhome=first\n");
    // theme refers to the cached string itself, so it sees the rebuild after a reset.
    const std::string& theme = IOConstants::GUI_THEME_PATH();
    EXPECT_EQ(theme, "data/first/default/");
    // Changing the store after first use does not reach the cached path.
    INIParser::setValue("gui.home", "second");
    EXPECT_EQ(IOConstants::GUI_THEME_PATH(), "data/first/default/");
    // After a reset the next use reads the store again, through the same reference.
    IOConstants::resetForTests();
    EXPECT_EQ(IOConstants::GUI_THEME_PATH(), "data/second/default/");
    EXPECT_EQ(theme, "data/second/default/");
}

TEST_F(IOConstantsTest, DataPathsBelowTheDataFolder) {
    load("");
    // Each path is a fixed suffix. All but SCREENSHOTS_PATH lie below data/.
    const std::pair<const std::string&, const char*> cases[] = {
        {IOConstants::HOME_PATH(), "data/"},
        {IOConstants::SCREENSHOTS_PATH(), "screenshots/"},
        {IOConstants::QUILMAR_WORLD_PATH(), "data/quilmar.wld"},
        {IOConstants::MAPS_PATH(), "data/maps/"},
        {IOConstants::MODELS_PATH(), "data/models/"},
        {IOConstants::ITEMTYPES_PATH(), "data/itemtypes/"},
        {IOConstants::SKILLTYPES_PATH(), "data/skilltypes/"},
        {IOConstants::MAGICTYPES_PATH(), "data/magictypes/"},
        {IOConstants::PARTICLES_PATH(), "data/particles/"},
        {IOConstants::CONFIG_PATH(), "data/config/"},
        {IOConstants::USE_ENTRIES(), "data/serverinit/useentries.ini"},
        {IOConstants::IDENTIFY_ENTRIES(), "data/serverinit/identifyentries.ini"},
        {IOConstants::QUEST_PATH(), "data/serverinit/quests/"},
        {IOConstants::SIMULATION_PLOTS_PATH(), "data/simulation/plots/"},
        {IOConstants::DUMMY_MODEL_PATH(), "data/models/test/dach8aKaminN.mdl"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(path, expected);
}

TEST_F(IOConstantsTest, WorkingAndHomeFoldersEndWithOneSeparator) {
    // CWD is the current folder with one slash appended.
    EXPECT_EQ(IOConstants::CWD(), std::filesystem::current_path().string() + "/");

    // A slash is appended only when HOME lacks a trailing one, so "/" stays "/".
    const std::pair<const char*, const char*> homes[] = {
        {"/home/someone", "/home/someone/"},
        {"/home/someone/", "/home/someone/"},
        {"/", "/"},
    };
    for (const auto& [home, expected] : homes) {
        setenv("HOME", home, 1);
        // Resetting after each setenv makes the home paths read HOME again.
        IOConstants::resetForTests();
        EXPECT_EQ(IOConstants::USER_HOME_PATH(), expected);
        EXPECT_EQ(IOConstants::USER_HOME_INI(), std::string(expected) + ".kested/kested.ini");
        EXPECT_EQ(IOConstants::DEFAULT_MAT(), std::string(expected) + ".kested/materials/default.mat");
    }
}

TEST_F(IOConstantsTest, FiltersOfTheTypeParticleMapAndTextFolders) {
    namespace fs = std::filesystem;
    const fs::path root = dir.path();
    // A types folder holding a .svn folder tests both kinds of folder.
    fs::create_directories(root / "types" / ".svn");
    struct Case {
        const zun::tools::Filter& filter;
        const char* description;
        const char* extension;
        bool foldersPass;
    };
    const Case cases[] = {
        {IOConstants::ITP_FILTER(), "quilmar item types", "itp", true},
        {IOConstants::STP_FILTER(), "quilmar skill types", "stp", true},
        {IOConstants::MTP_FILTER(), "quilmar magic types", "mtp", true},
        {IOConstants::PTL_FILTER(), "quilmar particles", "ptl", true},
        {IOConstants::MAP_FILTER(), "quilmar maps", "map", false},
        {IOConstants::DIALOGS_FILTER(), "quilmar dialogs", "txt", false},
        {IOConstants::QUEST_FILTER(), "quilmar quests", "txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string ext = c.extension;
        std::string upper = ext;
        // Shifting each letter by a fixed offset gives upper case only because every extension in
        // the table is made of lowercase letters.
        for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
        EXPECT_EQ(c.filter.getDescription(), c.description);
        EXPECT_TRUE(c.filter.accept(root / ("sword." + ext)));
        // Extensions match regardless of case.
        EXPECT_TRUE(c.filter.accept(root / ("SWORD." + upper)));
        // Only the last extension counts, and a bare name equal to the extension has no extension
        // at all.
        EXPECT_FALSE(c.filter.accept(root / ("sword." + ext + ".bak")));
        EXPECT_FALSE(c.filter.accept(root / ext));
        // The item, skill, magic and particle filters let folders through, while the map, dialog
        // and quest filters do not. Every filter refuses the .svn folder.
        EXPECT_EQ(c.filter.accept(root / "types"), c.foldersPass);
        EXPECT_FALSE(c.filter.accept(root / "types" / ".svn"));
    }
}
