// Loads arbitrary bytes as a configuration file, reads keys through every typed
// getter and saves the store again.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "tools/INIParser.h"
#include "tools/Logger.h"

using zun::tools::INIParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both scratch files are static, so each is made once per process and reused by every input;
    // the path from write goes straight to loadFile.
    static const fuzzsupport::ScratchFile input("ini-fuzz-in");
    static const fuzzsupport::ScratchFile output("ini-fuzz-out");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    // Resetting before the load keeps keys from the previous input out of this one.
    INIParser::resetForTests();
    INIParser::loadFile(input.write(data, size));
    // The empty key and a lone dot go beside ordinary dotted names, so odd keys also reach every
    // typed getter.
    for (const char* key : {"logging.level", "sdl.fullscreen", "a.b", "", ".", "gui.home"}) {
        INIParser::getValue(key);
        INIParser::getInt(key, 0);
        INIParser::getFloat(key, 0);
        INIParser::getBoolean(key, false);
        INIParser::getColor(key, 0);
    }
    INIParser::saveFile(output.path());
    // The store is emptied and then filled only from what saveFile wrote, so the saved form is
    // parsed again on its own.
    INIParser::resetForTests();
    INIParser::loadFile(output.path());
    return 0;
}
