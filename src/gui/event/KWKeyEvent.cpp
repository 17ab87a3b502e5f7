/*
 * Ties the header's key table to SDL: the build fails if any checked constant stops matching SDL's
 * key symbol. Unknown codes are logged here.
 */
#include "gui/event/KWKeyEvent.h"

#include <SDL/SDL_keysym.h>

#include "sdl/SDLWrapperExt.h"
#include "tools/Logger.h"

namespace zun::gui::event {

static_assert(KWKeyEvent::KW_ENTER == SDLK_RETURN && KWKeyEvent::KW_LEFT == SDLK_LEFT &&
              KWKeyEvent::KW_RIGHT == SDLK_RIGHT && KWKeyEvent::KW_UP == SDLK_UP &&
              KWKeyEvent::KW_DOWN == SDLK_DOWN && KWKeyEvent::KW_LSHIFT == SDLK_LSHIFT &&
              KWKeyEvent::KW_RSHIFT == SDLK_RSHIFT && KWKeyEvent::KW_ALT == SDLK_LALT &&
              KWKeyEvent::KW_ALT_GRAPH == SDLK_RALT && KWKeyEvent::KW_LCTRL == SDLK_LCTRL &&
              KWKeyEvent::KW_RCTRL == SDLK_RCTRL && KWKeyEvent::KW_F1 == SDLK_F1 &&
              KWKeyEvent::KW_F12 == SDLK_F12 && KWKeyEvent::KW_A == SDLK_a && KWKeyEvent::KW_C == SDLK_c);

namespace keycodes {

// Not constexpr, so a toSDL call that reaches it cannot be a constant expression; every KW_*
// constant must therefore use a code the switch knows, or the build fails.
int32_t unknownKeyCode(int32_t code) {
    quilmar::sdl::SDLWrapperExt::println(zun::tools::Logger::ERROR,
                                         "zun::gui::event::KWKeyEvent::getSDLKeyCode() failed: Unknown keyCode %d",
                                         code);
    return 32;
}

}  // namespace keycodes

}  // namespace zun::gui::event
