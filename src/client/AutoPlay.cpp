#include "client/AutoPlay.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <map>

#include "client/EngineFrame.h"
#include "client/MessageBox.h"
#include "client/login/LoginDialog.h"
#include "client/options/OptionsPanel.h"
#include "gui/KWButton.h"
#include "gui/event/KWKeyEvent.h"
#include "tools/Clock.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"

namespace quilmar::client {

using zun::gui::event::KWKeyEvent;
using zun::tools::Logger;

std::optional<std::vector<AutoPlay::Step>> AutoPlay::parse(const std::string& text) {
    static const std::map<std::string, int32_t> keys{{"UP", KWKeyEvent::KW_UP},         {"DOWN", KWKeyEvent::KW_DOWN},
                                                     {"LEFT", KWKeyEvent::KW_LEFT},     {"RIGHT", KWKeyEvent::KW_RIGHT},
                                                     {"ESCAPE", KWKeyEvent::KW_ESCAPE}, {"F6", KWKeyEvent::KW_F6},
                                                     {"F7", KWKeyEvent::KW_F7},         {"F8", KWKeyEvent::KW_F8},
                                                     {"F9", KWKeyEvent::KW_F9},         {"F10", KWKeyEvent::KW_F10},
                                                     {"F11", KWKeyEvent::KW_F11},       {"F12", KWKeyEvent::KW_F12}};
    std::vector<Step> steps;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        const size_t colon = word.find(':');
        const std::string verb = word.substr(0, colon), arg = colon == std::string::npos ? "" : word.substr(colon + 1);
        Step step;
        if (verb == "wait") {
            auto ms = zun::tools::NumberParser::tryParseInt(arg);
            if (!ms || *ms < 0) {
                Logger::println("autoplay: not a pause: " + word, Logger::WARNING);
                return std::nullopt;
            }
            step.number = *ms;
        } else if (verb == "key" && keys.count(arg) != 0) {
            step.kind = Step::KEY;
            step.number = keys.at(arg);
        } else if (verb == "click" && (arg == "login" || arg == "exit" || arg == "ok")) {
            step.kind = Step::CLICK;
            step.target = arg;
        } else {
            Logger::println("autoplay: unknown step: " + word, Logger::WARNING);
            return std::nullopt;
        }
        steps.push_back(step);
    }
    return steps;
}

AutoPlay* AutoPlay::fromEnvironment() {
    static AutoPlay* player = [] () -> AutoPlay* {
        const char* text = std::getenv("QUILMAR_AUTOPLAY");
        if (text == nullptr) return nullptr;
        auto steps = parse(text);
        return steps ? new AutoPlay(std::move(*steps)) : nullptr;
    }();
    return player;
}

namespace {

void push(SDL_Event event) {
    if (SDL_PushEvent(&event) != 0) Logger::println(std::string("autoplay: event not queued: ") + SDL_GetError(), Logger::WARNING);
}

void click(const zun::gui::KWComponent* target) {
    if (target == nullptr || !target->isVisible()) {
        Logger::println("autoplay: nothing to click", Logger::WARNING);
        return;
    }
    const int32_t x = target->getAbsX() + target->getWidth() / 2, y = target->getAbsY() + target->getHeight() / 2;
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
    for (Uint8 type : {Uint8(SDL_MOUSEBUTTONDOWN), Uint8(SDL_MOUSEBUTTONUP)}) {
        SDL_Event event{};
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
        push(event);
    }
}

}  // namespace

void AutoPlay::action() {
    const int64_t now = zun::tools::Clock::currentTimeMillis();
    if (next >= steps.size() || now < resumeAt) return;
    const Step& step = steps[next++];
    Logger::println("autoplay: step " + std::to_string(next) + " of " + std::to_string(steps.size()), Logger::INFO);
    switch (step.kind) {
        case Step::WAIT:
            resumeAt = now + step.number;
            break;
        case Step::KEY: {
            SDL_Event event{};
            event.key.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = static_cast<SDLKey>(step.number);
            push(event);
            event.key.type = SDL_KEYUP;
            event.key.state = SDL_RELEASED;
            push(event);
            break;
        }
        case Step::CLICK:
            if (step.target == "login") click(EngineFrame::LOGIN_PANEL ? EngineFrame::LOGIN_PANEL->getLoginButton().get() : nullptr);
            else if (step.target == "exit")
                click(EngineFrame::OPTIONS_PANEL ? EngineFrame::OPTIONS_PANEL->getExitButton().get() : nullptr);
            else click(EngineFrame::MESSAGE_BOX ? EngineFrame::MESSAGE_BOX->getOkButton().get() : nullptr);
            break;
    }
}

}  // namespace quilmar::client
