/*
 * Computes the program's data paths once, on first use, and hands out references into a single
 * function-local State. The sources are fixed folder names, two configuration keys, the working
 * folder and the user's home. Any path accessor calls data(), which builds the paths only while
 * the built flag is false. resetForTests clears that flag, so the next accessor rebuilds into the
 * same Paths object. The filters live in a separate static that is made once and never rebuilt.
 */
#include "core/constants/IOConstants.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/INIParser.h"
#include "tools/Logger.h"

namespace quilmar::core::constants {

namespace {

// Each folder entry ends with exactly one separator, including CWD and USER_HOME_PATH. The file
// entries (world list, INI, default material, use and identify entries, dummy model) do not.
struct Paths {
    std::string HOME_PATH;
    std::string LIBS_PATH;
    std::string SCREENSHOTS_PATH;
    std::string QUILMAR_WORLD_PATH;
    std::string IMAGES_PATH;
    std::string ERROR_LOGS_PATH;
    std::string GUI_PATH;
    std::string GUI_THEME_PATH;
    std::string SPELL_IMAGES_PATH;
    std::string EQUIPMENT_PATH;
    std::string MAPS_PATH;
    std::string MODELS_PATH;
    std::string MUSIC_PATH;
    std::string ITEMTYPES_PATH;
    std::string SKILLTYPES_PATH;
    std::string MAGICTYPES_PATH;
    std::string USEENTRIES_PATH;
    std::string GROUPS_PATH;
    std::string CONFIG_PATH;
    std::string PARTICLES_PATH;
    std::string CWD;
    std::string USER_HOME_PATH;
    std::string USER_HOME_ED_PATH;
    std::string USER_HOME_INI;
    std::string MATERIALS_PATH;
    std::string DEFAULT_MAT;
    std::string SERVER_INIT_PATH;
    std::string USE_ENTRIES;
    std::string IDENTIFY_ENTRIES;
    std::string CATALOGS_PATH;
    std::string DIALOGS_PATH;
    std::string QUEST_PATH;
    std::string SIMULATION_PATH;
    std::string SIMULATION_MONSTER_PATH;
    std::string SIMULATION_PLOTS_PATH;
    std::string DUMMY_MODEL_PATH;
};

struct Filters {
    // svn is declared first because members are initialised in declaration order, and the four
    // filters that follow read it.
    const std::vector<std::string> svn{".svn"};
    const zun::tools::Filter ITP_FILTER{"itp", "quilmar item types", true, svn};
    const zun::tools::Filter STP_FILTER{"stp", "quilmar skill types", true, svn};
    const zun::tools::Filter MTP_FILTER{"mtp", "quilmar magic types", true, svn};
    const zun::tools::Filter PTL_FILTER{"ptl", "quilmar particles", true, svn};
    const zun::tools::Filter MAP_FILTER{"map", "quilmar maps", false};
    const zun::tools::Filter DIALOGS_FILTER{"txt", "quilmar dialogs", false};
    const zun::tools::Filter QUEST_FILTER{"txt", "quilmar quests", false};
};

// built is the only guard against rebuilding; paths stays at one address for the whole run.
struct State {
    bool built = false;
    Paths paths;
};

// A function-local static, so the State exists on the first call whatever order the statics of
// other files are initialised in.
State& state() {
    static State instance;
    return instance;
}

// Strips every trailing separator and then appends exactly one. If the separator is '/', "home",
// "home/" and "home///" all give "home/".
std::string folder(std::string_view path) {
    std::string result(path);
    while (!result.empty() && result.back() == IOConstants::SEPARATOR.front()) result.pop_back();
    result.append(IOConstants::SEPARATOR);
    return result;
}

std::string workingFolder() {
    // The error_code overload is used so that a failure is logged and falls back to "." plus a
    // separator instead of throwing.
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) {
        zun::tools::Logger::println("IOConstants: cannot read the working folder: " + error.message(),
                                    zun::tools::Logger::WARNING);
        return folder(".");
    }
    return folder(cwd.string());
}

std::string userHome() {
    // Prefers a non-empty HOME, then the password-database entry for the real user id, then the
    // relative ".". Each result passes through folder, so it ends with one separator.
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return folder(home);
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0') return folder(entry->pw_dir);
    zun::tools::Logger::println("IOConstants: cannot find the user's home folder", zun::tools::Logger::WARNING);
    return folder(".");
}

// The order of steps matters: each path is appended to one set above it. HOME_PATH, GUI_PATH,
// GUI_THEME_PATH, MODELS_PATH, USER_HOME_ED_PATH, SERVER_INIT_PATH and SIMULATION_PATH must be
// filled before the paths built on them.
void build(Paths& p) {
    const std::string sep(IOConstants::SEPARATOR);
    p.HOME_PATH = "data" + sep;
    p.LIBS_PATH = "libs" + sep;
    p.SCREENSHOTS_PATH = "screenshots" + sep;
    p.QUILMAR_WORLD_PATH = p.HOME_PATH + "quilmar.wld";
    p.IMAGES_PATH = p.HOME_PATH + "images" + sep;
    p.ERROR_LOGS_PATH = p.HOME_PATH + "clientErrorLogs" + sep;
    // The two configuration keys are read only here. GUI_PATH, GUI_THEME_PATH and the theme's
    // subfolders reflect the store as it was at build time.
    p.GUI_PATH = p.HOME_PATH + zun::tools::INIParser::getString("gui.home", "gui") + sep;
    p.GUI_THEME_PATH = p.GUI_PATH + zun::tools::INIParser::getString("gui.theme", "default") + sep;
    p.SPELL_IMAGES_PATH = p.GUI_THEME_PATH + "magic" + sep;
    p.EQUIPMENT_PATH = p.GUI_THEME_PATH + "equipment" + sep;
    p.MAPS_PATH = p.HOME_PATH + "maps" + sep;
    p.MODELS_PATH = p.HOME_PATH + "models" + sep;
    p.MUSIC_PATH = p.HOME_PATH + "music" + sep;
    p.ITEMTYPES_PATH = p.HOME_PATH + "itemtypes" + sep;
    p.SKILLTYPES_PATH = p.HOME_PATH + "skilltypes" + sep;
    p.MAGICTYPES_PATH = p.HOME_PATH + "magictypes" + sep;
    // Built from the same parts as SERVER_INIT_PATH below, so the two hold equal text.
    p.USEENTRIES_PATH = p.HOME_PATH + "serverinit" + sep;
    p.GROUPS_PATH = p.HOME_PATH + "groups" + sep;
    p.CONFIG_PATH = p.HOME_PATH + "config" + sep;
    p.PARTICLES_PATH = p.HOME_PATH + "particles" + sep;
    // Unlike the relative data paths above, these two are queried from the process at build time.
    p.CWD = workingFolder();
    p.USER_HOME_PATH = userHome();
    p.USER_HOME_ED_PATH = p.USER_HOME_PATH + ".kested" + sep;
    p.USER_HOME_INI = p.USER_HOME_ED_PATH + "kested.ini";
    p.MATERIALS_PATH = p.USER_HOME_ED_PATH + "materials" + sep;
    p.DEFAULT_MAT = p.MATERIALS_PATH + "default.mat";
    p.SERVER_INIT_PATH = p.HOME_PATH + "serverinit" + sep;
    p.USE_ENTRIES = p.SERVER_INIT_PATH + "useentries.ini";
    p.IDENTIFY_ENTRIES = p.SERVER_INIT_PATH + "identifyentries.ini";
    p.CATALOGS_PATH = p.SERVER_INIT_PATH + "catalogs" + sep;
    p.DIALOGS_PATH = p.SERVER_INIT_PATH + "dialogs" + sep;
    p.QUEST_PATH = p.SERVER_INIT_PATH + "quests" + sep;
    p.SIMULATION_PATH = p.HOME_PATH + "simulation" + sep;
    p.SIMULATION_MONSTER_PATH = p.SIMULATION_PATH + "monster" + sep;
    p.SIMULATION_PLOTS_PATH = p.SIMULATION_PATH + "plots" + sep;
    p.DUMMY_MODEL_PATH = p.MODELS_PATH + "test" + sep + "dach8aKaminN.mdl";
}

// Every path accessor passes through here. Later calls return the same object, so a returned
// reference keeps pointing at the current value of its path.
const Paths& data() {
    State& s = state();
    if (!s.built) {
        // build runs before built is set. If build exits by an exception, the flag stays false and
        // the next call tries again.
        build(s.paths);
        s.built = true;
    }
    return s.paths;
}

// The filters depend on no configuration and are made once, on first use.
const Filters& filters() {
    static const Filters instance;
    return instance;
}

}  // namespace

// Each accessor returns a reference into the one Paths object. After resetForTests, the next call
// of any accessor overwrites these strings in place.
const std::string& IOConstants::HOME_PATH() { return data().HOME_PATH; }
const std::string& IOConstants::LIBS_PATH() { return data().LIBS_PATH; }
const std::string& IOConstants::SCREENSHOTS_PATH() { return data().SCREENSHOTS_PATH; }
const std::string& IOConstants::QUILMAR_WORLD_PATH() { return data().QUILMAR_WORLD_PATH; }
const std::string& IOConstants::IMAGES_PATH() { return data().IMAGES_PATH; }
const std::string& IOConstants::ERROR_LOGS_PATH() { return data().ERROR_LOGS_PATH; }
const std::string& IOConstants::GUI_PATH() { return data().GUI_PATH; }
const std::string& IOConstants::GUI_THEME_PATH() { return data().GUI_THEME_PATH; }
const std::string& IOConstants::SPELL_IMAGES_PATH() { return data().SPELL_IMAGES_PATH; }
const std::string& IOConstants::EQUIPMENT_PATH() { return data().EQUIPMENT_PATH; }
const std::string& IOConstants::MAPS_PATH() { return data().MAPS_PATH; }
const std::string& IOConstants::MODELS_PATH() { return data().MODELS_PATH; }
const std::string& IOConstants::MUSIC_PATH() { return data().MUSIC_PATH; }
const std::string& IOConstants::ITEMTYPES_PATH() { return data().ITEMTYPES_PATH; }
const std::string& IOConstants::SKILLTYPES_PATH() { return data().SKILLTYPES_PATH; }
const std::string& IOConstants::MAGICTYPES_PATH() { return data().MAGICTYPES_PATH; }
const std::string& IOConstants::USEENTRIES_PATH() { return data().USEENTRIES_PATH; }
const std::string& IOConstants::GROUPS_PATH() { return data().GROUPS_PATH; }
const std::string& IOConstants::CONFIG_PATH() { return data().CONFIG_PATH; }
const std::string& IOConstants::PARTICLES_PATH() { return data().PARTICLES_PATH; }
const std::string& IOConstants::CWD() { return data().CWD; }
const std::string& IOConstants::USER_HOME_PATH() { return data().USER_HOME_PATH; }
const std::string& IOConstants::USER_HOME_ED_PATH() { return data().USER_HOME_ED_PATH; }
const std::string& IOConstants::USER_HOME_INI() { return data().USER_HOME_INI; }
const std::string& IOConstants::MATERIALS_PATH() { return data().MATERIALS_PATH; }
const std::string& IOConstants::DEFAULT_MAT() { return data().DEFAULT_MAT; }
const std::string& IOConstants::SERVER_INIT_PATH() { return data().SERVER_INIT_PATH; }
const std::string& IOConstants::USE_ENTRIES() { return data().USE_ENTRIES; }
const std::string& IOConstants::IDENTIFY_ENTRIES() { return data().IDENTIFY_ENTRIES; }
const std::string& IOConstants::CATALOGS_PATH() { return data().CATALOGS_PATH; }
const std::string& IOConstants::DIALOGS_PATH() { return data().DIALOGS_PATH; }
const std::string& IOConstants::QUEST_PATH() { return data().QUEST_PATH; }
const std::string& IOConstants::SIMULATION_PATH() { return data().SIMULATION_PATH; }
const std::string& IOConstants::SIMULATION_MONSTER_PATH() { return data().SIMULATION_MONSTER_PATH; }
const std::string& IOConstants::SIMULATION_PLOTS_PATH() { return data().SIMULATION_PLOTS_PATH; }
const std::string& IOConstants::DUMMY_MODEL_PATH() { return data().DUMMY_MODEL_PATH; }

// The filter accessors do not depend on the path State, and resetForTests leaves them unchanged.
const zun::tools::Filter& IOConstants::ITP_FILTER() { return filters().ITP_FILTER; }
const zun::tools::Filter& IOConstants::STP_FILTER() { return filters().STP_FILTER; }
const zun::tools::Filter& IOConstants::MTP_FILTER() { return filters().MTP_FILTER; }
const zun::tools::Filter& IOConstants::PTL_FILTER() { return filters().PTL_FILTER; }
const zun::tools::Filter& IOConstants::MAP_FILTER() { return filters().MAP_FILTER; }
const zun::tools::Filter& IOConstants::DIALOGS_FILTER() { return filters().DIALOGS_FILTER; }
const zun::tools::Filter& IOConstants::QUEST_FILTER() { return filters().QUEST_FILTER; }

// Only the flag is cleared. The old strings remain until the next accessor call rebuilds them,
// after which held references see the new values.
void IOConstants::resetForTests() { state().built = false; }

}  // namespace quilmar::core::constants
