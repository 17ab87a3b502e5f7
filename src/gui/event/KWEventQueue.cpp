/*
 * Turns SDL 1.2 input into toolkit calls: each batch of polled events is mapped to event ids and
 * modifier bits and passed to the root container, with accelerators tried first for key presses.
 * One queue lives in a function-local owner; create replaces it and getInstance fills it lazily. A
 * separate mutex-guarded deque hands off event objects, and the SDL path never touches it.
 */
#include "gui/event/KWEventQueue.h"

#include <SDL/SDL.h>

#include <string>
#include <utility>

#include "gui/KWComponent.h"
#include "gui/KWContainer.h"
#include "tools/Logger.h"

namespace zun::gui::event {

namespace {

// A function-local static is built on first call, so any code can reach the queue without
// depending on the order in which globals start; it lives until program exit or resetForTests.
std::unique_ptr<KWEventQueue>& instanceRef() {
    static std::unique_ptr<KWEventQueue> instance;
    return instance;
}

// CTRL_MASK when a Control key is down.
int32_t ctrlMask() { return (SDL_GetModState() & (KMOD_LCTRL | KMOD_RCTRL)) != 0 ? KWEvent::CTRL_MASK : 0; }

}  // namespace

KWEventQueue::KWEventQueue(zun::tools::DesktopWindow* /*panel*/) {}

KWEventQueue& KWEventQueue::create(zun::tools::DesktopWindow* panel) {
    // Assigning destroys any earlier queue, so references taken from that queue must not be used
    // afterwards.
    instanceRef() = std::make_unique<KWEventQueue>(panel);
    return *instanceRef();
}

KWEventQueue& KWEventQueue::getInstance() {
    if (!instanceRef()) instanceRef() = std::make_unique<KWEventQueue>(nullptr);
    return *instanceRef();
}

void KWEventQueue::resetForTests() { instanceRef().reset(); }

void KWEventQueue::processEvents() { processSDLEvents(); }

void KWEventQueue::processSDLEvents() {
    SDL_Event event;
    // The count is tested before SDL_PollEvent, so once 20 events are taken the next one stays in
    // SDL's queue for the following call rather than being dropped.
    for (int32_t polls = 0; polls < MAX_POLLS && SDL_PollEvent(&event) == 1; polls++) {
        switch (event.type) {
            case SDL_KEYDOWN:
                // The character is SDL's Unicode field, which stays 0 unless SDL's Unicode
                // translation is enabled.
                dispatchKeyPressed(static_cast<int32_t>(event.key.keysym.sym), event.key.keysym.unicode);
                break;
            case SDL_KEYUP:
                break;
            case SDL_MOUSEMOTION: {
                int32_t buttons = 0;
                if (event.motion.state & SDL_BUTTON(SDL_BUTTON_LEFT)) buttons |= KWEvent::LEFT_BUTTON_MASK;
                if (event.motion.state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) buttons |= KWEvent::MIDDLE_BUTTON_MASK;
                if (event.motion.state & SDL_BUTTON(SDL_BUTTON_RIGHT)) buttons |= KWEvent::RIGHT_BUTTON_MASK;
                // Any held button turns motion into a drag: left and right held with Ctrl give
                // mods 1 | 4 | 8 = 13.
                dispatchMouseMotionEvent(buttons != 0 ? KWEvent::MOUSE_DRAGGED : KWEvent::MOUSE_MOVED,
                                         event.motion.x, event.motion.y, buttons | ctrlMask());
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = event.type == SDL_MOUSEBUTTONDOWN;
                int32_t x = event.button.x;
                int32_t y = event.button.y;
                int32_t button = event.button.button;
                // SDL 1.2 reports wheel steps as button presses; returning here leaves any further
                // events for the next call.
                if (down && button == SDL_BUTTON_WHEELUP) {
                    dispatchMouseWheelEvent(-1, x, y);
                    return;
                }
                if (down && button == SDL_BUTTON_WHEELDOWN) {
                    dispatchMouseWheelEvent(1, x, y);
                    return;
                }
                // Wheel releases also land here and, being neither left, middle nor right, end the
                // batch too.
                int32_t mods;
                if (button == SDL_BUTTON_LEFT)
                    mods = KWEvent::LEFT_BUTTON_MASK;
                else if (button == SDL_BUTTON_MIDDLE)
                    mods = KWEvent::MIDDLE_BUTTON_MASK;
                else if (button == SDL_BUTTON_RIGHT)
                    mods = KWEvent::RIGHT_BUTTON_MASK;
                else
                    return;  // any other button ends the batch unseen
                // mods holds only the button that changed, not other buttons still held.
                dispatchMouseEvent(down ? KWEvent::MOUSE_PRESSED : KWEvent::MOUSE_RELEASED, x, y,
                                   mods | ctrlMask());
                break;
            }
            default:
                zun::tools::Logger::println("I don't know what this event is: " + std::to_string(event.type),
                                            zun::tools::Logger::INFO);
                break;
        }
    }
}

void KWEventQueue::dispatchKeyPressed(int32_t keyCode, uint16_t ch) {
    // The accelerator fires before the tree sees the key, and the tree still gets it afterwards;
    // with no root, the press reaches only the accelerator.
    if (KWAccelerator* accelerator = KWComponent::getAcclerator(keyCode)) accelerator->triggerEvents();
    if (KWContainer* root = KWContainer::getRoot()) root->processKeyEvent(KWEvent::KEY_PRESSED, keyCode, ch);
}

void KWEventQueue::dispatchMouseEvent(int32_t id, int32_t x, int32_t y, int32_t mods) {
    if (KWContainer* root = KWContainer::getRoot()) root->processMouseEvent(id, x, y, mods);
}

void KWEventQueue::dispatchMouseMotionEvent(int32_t id, int32_t x, int32_t y, int32_t mods) {
    if (KWContainer* root = KWContainer::getRoot()) root->processMouseMotionEvent(id, x, y, mods);
}

void KWEventQueue::dispatchMouseWheelEvent(int32_t incr, int32_t x, int32_t y) {
    if (KWContainer* root = KWContainer::getRoot()) root->processMouseWheelEvent(incr, x, y);
}

void KWEventQueue::addEvent(std::unique_ptr<KWEvent> event) {
    // Ownership moves into the deque and pollEvent hands events back oldest first; both take the
    // lock, so producer and consumer may run on different threads.
    std::lock_guard<std::mutex> guard(lock);
    events.push_back(std::move(event));
}

std::unique_ptr<KWEvent> KWEventQueue::pollEvent() {
    std::lock_guard<std::mutex> guard(lock);
    if (events.empty()) return nullptr;
    std::unique_ptr<KWEvent> event = std::move(events.front());
    events.pop_front();
    return event;
}

}  // namespace zun::gui::event
