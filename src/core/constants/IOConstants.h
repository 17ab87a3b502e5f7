#pragma once

#include <string>
#include <string_view>

#include "tools/Filter.h"
#include "tools/IOTools.h"

namespace quilmar::core::constants {

// Every data path and file filter of the program; the base of the engine's resource loader.
// The paths are built once, on first use, which must come after the
// configuration file is loaded (gui.home and gui.theme are read then; later
// changes of the keys have no effect). A folder path ends with SEPARATOR; paths
// are relative to the working folder unless built from CWD or USER_HOME_PATH.
class IOConstants {
public:
    static constexpr std::string_view SEPARATOR{&zun::tools::IOTools::SEPARATOR, 1};

    // The data folder, base of the data paths.
    static const std::string& HOME_PATH();
    static const std::string& LIBS_PATH();
    // Relative to the working folder; created by the screenshot key when missing.
    static const std::string& SCREENSHOTS_PATH();
    // The world list.
    static const std::string& QUILMAR_WORLD_PATH();
    static const std::string& IMAGES_PATH();
    static const std::string& ERROR_LOGS_PATH();
    // Data folder + gui.home (default "gui").
    static const std::string& GUI_PATH();
    // GUI_PATH + gui.theme (default "default").
    static const std::string& GUI_THEME_PATH();
    static const std::string& SPELL_IMAGES_PATH();
    static const std::string& EQUIPMENT_PATH();
    static const std::string& MAPS_PATH();
    static const std::string& MODELS_PATH();
    static const std::string& MUSIC_PATH();
    static const std::string& ITEMTYPES_PATH();
    static const std::string& SKILLTYPES_PATH();
    static const std::string& MAGICTYPES_PATH();
    static const std::string& USEENTRIES_PATH();
    static const std::string& GROUPS_PATH();
    static const std::string& CONFIG_PATH();
    static const std::string& PARTICLES_PATH();
    // The absolute working folder.
    static const std::string& CWD();
    // The user's home folder.
    static const std::string& USER_HOME_PATH();
    static const std::string& USER_HOME_ED_PATH();
    static const std::string& USER_HOME_INI();
    static const std::string& MATERIALS_PATH();
    static const std::string& DEFAULT_MAT();
    // Base of the recipe and quest paths.
    static const std::string& SERVER_INIT_PATH();
    static const std::string& USE_ENTRIES();
    static const std::string& IDENTIFY_ENTRIES();
    static const std::string& CATALOGS_PATH();
    static const std::string& DIALOGS_PATH();
    static const std::string& QUEST_PATH();
    static const std::string& SIMULATION_PATH();
    static const std::string& SIMULATION_MONSTER_PATH();
    static const std::string& SIMULATION_PLOTS_PATH();
    // The model used when a type's model is missing.
    static const std::string& DUMMY_MODEL_PATH();

    // Type-file and particle filters: folders pass for the recursive searches,
    // except those whose path ends with ".svn".
    static const zun::tools::Filter& ITP_FILTER();
    static const zun::tools::Filter& STP_FILTER();
    static const zun::tools::Filter& MTP_FILTER();
    static const zun::tools::Filter& PTL_FILTER();
    // Filters that let no folder pass.
    static const zun::tools::Filter& MAP_FILTER();
    static const zun::tools::Filter& DIALOGS_FILTER();
    static const zun::tools::Filter& QUEST_FILTER();

    // Forgets the built paths so that the next use reads the configuration
    // store again (for tests); references handed out stay valid.
    static void resetForTests();
};

}  // namespace quilmar::core::constants
