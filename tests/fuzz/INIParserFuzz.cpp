// Loads arbitrary bytes as a configuration file, reads keys through every typed
// getter and saves the store again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/INIParser.h"
#include "tools/Logger.h"

using zun::tools::INIParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ini-fuzz-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    std::string path = dir + "/in.ini";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    INIParser::resetForTests();
    INIParser::loadFile(path);
    for (const char* key : {"logging.level", "sdl.fullscreen", "a.b", "", ".", "gui.home"}) {
        INIParser::getValue(key);
        INIParser::getInt(key, 0);
        INIParser::getFloat(key, 0);
        INIParser::getBoolean(key, false);
        INIParser::getColor(key, 0);
    }
    INIParser::saveFile(dir + "/out.ini");
    INIParser::resetForTests();
    INIParser::loadFile(dir + "/out.ini");
    return 0;
}
