#include "support/SDLSupport.h"

#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"
#include "tools/SystemProperties.h"

namespace testsupport {

bool startDisplay() {
    zun::tools::SystemProperties::setProperty("SDL", "true");
    quilmar::sdl::SDLWrapper::start();
    return quilmar::sdl::SDLWrapper::USE_SDL() && quilmar::sdl::SDLWrapper::display() != nullptr;
}

void errorsToStandardError() { zun::tools::Logger::setErrorPrinter(&zun::tools::PrintStream::standardError()); }

void logToStandardError() {
    // Never destroyed: exit hooks such as SDL's shut-down still log after static destructors ran.
    static auto* toStderr = new zun::tools::FilePrintStream(stderr, false);
    zun::tools::PrintStream::setStandardOutput(toStderr);
    zun::tools::Logger::resetForTests();
}

}  // namespace testsupport
