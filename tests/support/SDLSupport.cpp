#include "support/SDLSupport.h"

#include "sdl/SDLWrapper.h"
#include "tools/SystemProperties.h"

namespace testsupport {

bool startDisplay() {
    zun::tools::SystemProperties::setProperty("SDL", "true");
    quilmar::sdl::SDLWrapper::start();
    return quilmar::sdl::SDLWrapper::USE_SDL() && quilmar::sdl::SDLWrapper::display() != nullptr;
}

}  // namespace testsupport
