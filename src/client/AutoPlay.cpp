/*
 * Drives the client from a script of steps taken from the QUILMAR_AUTOPLAY environment variable.
 * parse turns the comma-separated text into steps, fromEnvironment builds one shared player, and
 * action, called again and again, runs the steps in order. Clicks and drags find their targets on
 * screen through locate and fire only once a target stands still across two calls. Until steps
 * wait for a log message, which a watcher collects while any until step remains. Input is queued
 * as SDL events, with the real cursor warped to the click point.
 */
#include "client/AutoPlay.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "client/EngineFrame.h"
#include "client/ButtonPanel.h"
#include "client/HotItemBar.h"
#include "client/InfoPanel.h"
#include "client/Inventory.h"
#include "client/ItemSlot.h"
#include "client/MessageBox.h"
#include "client/StateDump.h"
#include "client/login/LoginDialog.h"
#include "client/options/OptionsPanel.h"
#include "client/shop/HeaderPanel.h"
#include "client/shop/SellPanel.h"
#include "client/shop/ShopItemPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/shop/Shopslot.h"
#include "client/shop/Tradeslot.h"
#include "client/shop/DialogPanel.h"
#include "client/chat/Channel.h"
#include "client/chat/ChannelsPanel.h"
#include "client/chat/VIP.h"
#include "client/chat/VIPChannelPanel.h"
#include "client/quest/QuestElement.h"
#include "client/quest/QuestPanel.h"
#include "client/trade/PlayerSlotElement.h"
#include "client/use/UseElement.h"
#include "client/use/UsePanel.h"
#include "client/trade/TradePanel.h"
#include "gui/KWButton.h"
#include "gui/KWSlot.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "gui/event/KWKeyEvent.h"
#include "tools/Clock.h"
#include "tools/Fatal.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"

namespace quilmar::client {

using zun::gui::event::KWKeyEvent;
using zun::tools::Logger;

// Cuts the text at commas into words of the form verb:argument, one step each, and skips empty
// words from doubled or trailing commas. The first word that fits no form stops parsing: nothing
// is returned, and when why is given it names that word's 1-based position and the problem. For
// example "wait:500,key:UP*3" yields a step with number 500, then a key step with number KW_UP and
// y 3.
std::optional<std::vector<AutoPlay::Step>> AutoPlay::parse(const std::string& text, std::string* why) {
    // Key names a key step accepts, each mapped to the event code the step keeps in number.
    static const std::map<std::string, int32_t> keys{{"UP", KWKeyEvent::KW_UP},         {"DOWN", KWKeyEvent::KW_DOWN},
                                                     {"LEFT", KWKeyEvent::KW_LEFT},     {"RIGHT", KWKeyEvent::KW_RIGHT},
                                                     {"ESCAPE", KWKeyEvent::KW_ESCAPE}, {"ENTER", KWKeyEvent::KW_ENTER},
                                                     {"F6", KWKeyEvent::KW_F6},         {"F7", KWKeyEvent::KW_F7},
                                                     {"F8", KWKeyEvent::KW_F8},         {"F9", KWKeyEvent::KW_F9},
                                                     {"F10", KWKeyEvent::KW_F10},       {"F11", KWKeyEvent::KW_F11},
                                                     {"F12", KWKeyEvent::KW_F12}};
    std::vector<Step> steps;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // start jumps past the comma; for the last word end is text.size(), so start passes the
        // end and the loop stops.
        start = end + 1;
        if (word.empty()) continue;
        // The refused word is counted as step steps.size()+1 because it has not been pushed yet.
        const auto refuse = [&](const std::string& problem) {
            if (why != nullptr) *why = "step " + std::to_string(steps.size() + 1) + " \"" + word + "\": " + problem;
            return std::nullopt;
        };
        const size_t colon = word.find(':');
        // Without a colon the whole word is the verb and the argument is empty.
        const std::string verb = word.substr(0, colon), arg = colon == std::string::npos ? "" : word.substr(colon + 1);
        Step step;
        if (verb == "wait") {
            auto ms = zun::tools::NumberParser::tryParseInt(arg);
            if (!ms || *ms < 0) {
                return refuse("not a pause");
            }
            step.number = *ms;
        } else if (verb == "key" && keys.count(arg.substr(0, arg.find('*'))) != 0) {
            // The key name is the part before an optional "*count". The count defaults to 1, must
            // lie in 1..10 and is kept in y. An unknown key name falls through to "unknown step".
            std::optional<int32_t> presses = 1;
            if (arg.find('*') != std::string::npos) presses = zun::tools::NumberParser::tryParseInt(arg.substr(arg.find('*') + 1));
            if (!presses || *presses < 1 || *presses > 10) {
                return refuse("not a count of presses from 1 to 10");
            }
            step.kind = Step::KEY;
            step.number = keys.at(arg.substr(0, arg.find('*')));
            step.y = *presses;
        } else if (verb == "click" && (arg == "login" || arg == "exit" || arg == "ok")) {
            // login, exit and ok are window buttons and are always left-clicked. isTarget does not
            // list them, so rclick on them is refused.
            step.kind = Step::CLICK;
            step.target = arg;
            step.number = SDL_BUTTON_LEFT;
        } else if ((verb == "click" || verb == "rclick") && isTarget(arg)) {
            // Any other named target takes the left or right button, stored in number as SDL's
            // button code.
            step.kind = Step::CLICK;
            step.target = arg;
            step.number = verb == "click" ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
        } else if (verb == "drag" && arg.find('>') != std::string::npos && isTarget(arg.substr(0, arg.find('>'))) &&
                   isTarget(arg.substr(arg.find('>') + 1))) {
            // The argument is split at its first '>' into source and destination, and both must be
            // targets.
            step.kind = Step::DRAG;
            step.target = arg.substr(0, arg.find('>'));
            step.to = arg.substr(arg.find('>') + 1);
        } else if (verb == "click" && arg.find(':') != std::string::npos) {
            // A bare click:X:Y is reached only when the argument is no named target. Both
            // coordinates must fit the 16-bit fields of SDL's mouse events.
            auto x = zun::tools::NumberParser::tryParseInt(arg.substr(0, arg.find(':')));
            auto y = zun::tools::NumberParser::tryParseInt(arg.substr(arg.find(':') + 1));
            if (!x || !y || *x < 0 || *y < 0 || *x > 0xFFFF || *y > 0xFFFF) {
                return refuse("not a screen point");
            }
            step.kind = Step::POINT;
            step.number = *x;
            step.y = *y;
        } else if ((verb == "type" || verb == "until") && !arg.empty() &&
                   std::all_of(arg.begin(), arg.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
            // Text must be non-empty printable ASCII, from space to '~'. A comma never reaches it
            // because a comma ends the step.
            step.kind = verb == "type" ? Step::TYPE : Step::UNTIL;
            step.target = arg;
        } else if (verb == "dump" && !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
                   })) {
            // A dump name holds only letters, digits and hyphens and is passed to
            // StateDump::writeIfAsked.
            step.kind = Step::DUMP;
            step.target = arg;
        } else {
            return refuse("unknown step");
        }
        steps.push_back(step);
    }
    return steps;
}

namespace {

// The number after a prefix such as "answer" in 1..max, or 0.
int32_t numbered(const std::string& name, const std::string& prefix, int32_t max) {
    // A name with another start gives 0, and so does a number that is missing, unparsable or
    // outside 1..max. For example numbered("answer3", "answer", 4) is 3, while "answer7" gives 0.
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    auto n = zun::tools::NumberParser::tryParseInt(name.substr(prefix.size()));
    return n && *n >= 1 && *n <= max ? *n : 0;
}

// A screen point "X:Y" with both in 0 .. 65535.
std::optional<std::pair<int32_t, int32_t>> screenPoint(const std::string& text) {
    // The text is split at its first colon, so "12:34" gives (12, 34), while "12" and "-1:3" give
    // nothing.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto x = zun::tools::NumberParser::tryParseInt(text.substr(0, colon));
    auto y = zun::tools::NumberParser::tryParseInt(text.substr(colon + 1));
    if (!x || !y || *x < 0 || *y < 0 || *x > 0xFFFF || *y > 0xFFFF) return std::nullopt;
    return std::pair{*x, *y};
}

}  // namespace

// Checks only the form of a name that locate understands, while whether the target exists is
// settled when the step runs. The forms are fixed button names, numbered entries whose upper
// bounds are checked later against what is shown, a point after "at:", a bag index of 0 or more,
// and an object id of any 64-bit value.
bool AutoPlay::isTarget(const std::string& name) {
    if (name == "trade-ok" || name == "trade-finish" || name == "trade-cancel" || name == "shop-confirm" ||
        name == "sell-slot" || name == "info-trade" || name == "info-shop" || name == "info-talk" ||
        name == "info-use" || name == "channels" || name == "friends")
        return true;
    if (numbered(name, "quest:", 1 << 20) != 0 || numbered(name, "channel:", 1 << 20) != 0 ||
        numbered(name, "friend:", 1 << 20) != 0 || numbered(name, "use-product:", 1 << 20) != 0)
        return true;
    if (name.compare(0, 3, "at:") == 0) return screenPoint(name.substr(3)).has_value();
    if (numbered(name, "answer", shop::DialogPanel::ANSWER_COUNT) != 0) return true;
    if (numbered(name, "trade-slot", trade::TradePanel::SLOT_COUNT) != 0) return true;
    if (numbered(name, "shop-item", 1 << 20) != 0) return true;
    if (name.compare(0, 4, "bag:") == 0) {
        auto n = zun::tools::NumberParser::tryParseInt(name.substr(4));
        return n && *n >= 0;
    }
    if (name.compare(0, 7, "object:") == 0)
        return zun::tools::NumberParser::tryParse(name.substr(7), INT64_MIN, INT64_MAX).has_value();
    return false;
}

namespace {

// The messages logged since the last one an until step found, filled by the
// log's watcher on whichever thread logs.
std::mutex logMutex;
std::deque<std::string> logged;

// Copies each message into the deque under logMutex, because it runs on whichever thread is
// logging.
void watchLog(std::string_view message) {
    std::lock_guard lock(logMutex);
    logged.emplace_back(message);
}

}  // namespace

// The watcher is installed only when some step is an until step. watching records this for action
// and the destructor.
AutoPlay::AutoPlay(std::vector<Step> list) : steps(std::move(list)) {
    watching = std::any_of(steps.begin(), steps.end(), [](const Step& step) { return step.kind == Step::UNTIL; });
    if (watching) Logger::setWatcher(&watchLog);
}

// Removes the watcher only while this player still has it installed.
AutoPlay::~AutoPlay() {
    if (watching) Logger::setWatcher(nullptr);
}

// Searches the collected messages in log order. With ["a", "b x", "c"] and text "x" it returns
// true and leaves ["c"]. With text "z" it returns false and empties the queue.
bool AutoPlay::logShown(const std::string& text) {
    std::lock_guard lock(logMutex);
    const auto found = std::find_if(logged.begin(), logged.end(), [&](const std::string& message) {
        return message.find(text) != std::string::npos;
    });
    const bool shown = found != logged.end();
    // Messages looked through without a find cannot serve a later until step:
    // its message must come after this one.
    logged.erase(logged.begin(), shown ? found + 1 : found);
    return shown;
}

// The player is built on the first call only, and later calls return the same pointer. With the
// variable unset every call gives null. A script that fails to parse is reported through
// Fatal::error with parse's reason.
AutoPlay* AutoPlay::fromEnvironment() {
    static AutoPlay* player = [] () -> AutoPlay* {
        const char* text = std::getenv("QUILMAR_AUTOPLAY");
        if (text == nullptr) return nullptr;
        std::string why;
        auto steps = parse(text, &why);
        if (!steps) zun::tools::Fatal::error("QUILMAR_AUTOPLAY cannot be played: " + why, -1);
        return new AutoPlay(std::move(*steps));
    }();
    return player;
}

namespace {

void push(SDL_Event event) {
    // A failed push only logs a warning, and the step still counts as done.
    if (SDL_PushEvent(&event) != 0) Logger::println(std::string("autoplay: event not queued: ") + SDL_GetError(), Logger::WARNING);
}

struct Point {
    int32_t x, y;
};

// The centre of a shown component, or nothing.
std::optional<Point> centre(const zun::gui::KWComponent* target) {
    // The result is the absolute position plus half the size: a 100x40 component at (200, 300)
    // gives (250, 320). The containers around it are not checked.
    if (target == nullptr || !target->isVisible()) return std::nullopt;
    return Point{target->getAbsX() + target->getWidth() / 2, target->getAbsY() + target->getHeight() / 2};
}

// The centre of a component on the screen, or nothing: it and every container
// around it shown, each held by the next, up to the root container. A removed
// child keeps its parent link, and a shown box never added has no parent.
std::optional<Point> centreShown(const zun::gui::KWComponent* target) {
    const zun::gui::KWContainer* root = zun::gui::KWContainer::getRoot();
    for (const zun::gui::KWComponent* c = target; c != nullptr && c->isVisible(); c = c->getParent()) {
        if (c == root) return centre(target);
        zun::gui::KWContainer* parent = c->getParent();
        if (parent == nullptr) return std::nullopt;
        const auto& held = parent->getComponents();
        if (std::none_of(held.begin(), held.end(), [&](const auto& child) { return child.get() == c; }))
            return std::nullopt;
    }
    // The loop also ends here when some component on the way up is hidden.
    return std::nullopt;
}

// The login window's "login", the options window's "exit" and the message box's "ok".
bool isWindowButton(const std::string& name) { return name == "login" || name == "exit" || name == "ok"; }

// The button named by isWindowButton, or null.
const zun::gui::KWComponent* windowButtonOf(const std::string& name) {
    if (name == "login") return EngineFrame::LOGIN_PANEL ? EngineFrame::LOGIN_PANEL->getLoginButton().get() : nullptr;
    if (name == "exit") return EngineFrame::OPTIONS_PANEL ? EngineFrame::OPTIONS_PANEL->getExitButton().get() : nullptr;
    // Any other name falls to the message box's ok button.
    return EngineFrame::MESSAGE_BOX ? EngineFrame::MESSAGE_BOX->getOkButton().get() : nullptr;
}

// The centre of that button while it and its window are shown, or nothing.
std::optional<Point> windowButton(const std::string& name) { return centreShown(windowButtonOf(name)); }

// Child n (from 1) of a container, or null.
const zun::gui::KWComponent* child(zun::gui::KWContainer* container, int32_t n) {
    // n is 1-based, so n=1 is the first child and an n past the end gives null.
    if (container == nullptr || n < 1) return nullptr;
    const auto& children = container->getComponents();
    return static_cast<size_t>(n) <= children.size() ? children[static_cast<size_t>(n - 1)].get() : nullptr;
}

// Whether a shown window lies over the screen point: a shown child of the
// engine view, or of the root container besides the engine view.
bool windowAt(Point at) {
    // The rectangles are half-open, so a 100-wide child at x 50 covers x 50 through 149. Among the
    // root's children the engine view itself is skipped.
    auto engine = zun::kestavel::Kestavel::getEngine();
    if (!engine) return false;
    auto covers = [&](zun::gui::KWContainer* parent, const zun::gui::KWComponent* skip) {
        if (parent == nullptr) return false;
        for (const auto& c : parent->getComponents())
            if (c && c.get() != skip && c->isVisible() && at.x >= c->getAbsX() && at.x < c->getAbsX() + c->getWidth() &&
                at.y >= c->getAbsY() && at.y < c->getAbsY() + c->getHeight())
                return true;
        return false;
    };
    return covers(engine.get(), nullptr) || covers(engine->getParent(), engine.get());
}

// Where a named game-screen target is on the screen now.
std::optional<Point> locate(const std::string& name) {
    // A point is returned only when the named component can be clicked now. A missing panel, a
    // hidden window or an index out of range gives nothing, and ready treats that as not yet
    // ready.
    if (name.compare(0, 3, "at:") == 0) {
        auto at = screenPoint(name.substr(3));
        return at ? std::optional<Point>(Point{at->first, at->second}) : std::nullopt;
    }
    if (name.compare(0, 5, "info-") == 0) {
        const auto& info = EngineFrame::infoPanel;
        const auto& buttons = info ? info->getButtonPanel() : nullptr;
        // Every info button needs the info panel shown and its button panel present, even the
        // trade button, which comes from ButtonPanel::tradeButton.
        if (!buttons || !info->isVisible()) return std::nullopt;
        if (name == "info-trade") return centreShown(ButtonPanel::tradeButton().get());
        if (name == "info-shop") return centreShown(buttons->getShopButton().get());
        if (name == "info-talk") return centreShown(buttons->getTalkButton().get());
        return centreShown(buttons->getUseButton().get());
    }
    if (name == "channels") return centreShown(EngineFrame::CHANNELS_BUTTON.get());
    if (name == "friends") return centreShown(EngineFrame::FRIENDS_BUTTON.get());
    if (int32_t n = numbered(name, "channel:", 1 << 20)) return centreShown(child(EngineFrame::CHANNELS.get(), n));
    if (int32_t n = numbered(name, "friend:", 1 << 20)) {
        const auto& vips = EngineFrame::VIPS;
        const auto* vip = dynamic_cast<const chat::VIP*>(child(vips ? vips->getVIPs().get() : nullptr, n));
        return vip != nullptr ? centreShown(vip->getButton1().get()) : std::nullopt;
    }
    if (int32_t n = numbered(name, "quest:", 1 << 20)) {
        const auto& quests = EngineFrame::QUEST_PANEL;
        // n counts from 1 over getQuests, since numbered never returns 0 for a match.
        if (!quests || n > quests->getQuests().size()) return std::nullopt;
        return centreShown(quests->getQuests().get(n - 1).get());
    }
    if (int32_t n = numbered(name, "use-product:", 1 << 20)) {
        const auto& use = EngineFrame::usePanel;
        const auto* line = dynamic_cast<const use::UseElement*>(child(use ? use->getContainer().get() : nullptr, n));
        return line != nullptr ? centreShown(line->getButton().get()) : std::nullopt;
    }
    const auto& trade = EngineFrame::tradePanel;
    // Trade, shop and answer targets go through centre, which checks only the component's own
    // visibility.
    if (name == "trade-ok") return trade ? centre(trade->getOk().get()) : std::nullopt;
    if (name == "trade-finish") return trade ? centre(trade->getFinish().get()) : std::nullopt;
    if (name == "trade-cancel") return trade ? centre(trade->getCancel().get()) : std::nullopt;
    if (name == "shop-confirm") return centre(shop::HeaderPanel::getButtonOK().get());
    if (name == "sell-slot") {
        const auto& shop = EngineFrame::shopPanel;
        return shop && shop->isVisible() ? centre(shop::SellPanel::getTradeslot().get()) : std::nullopt;
    }
    if (int32_t n = numbered(name, "answer", shop::DialogPanel::ANSWER_COUNT))
        return EngineFrame::dialogPanel ? centre(EngineFrame::dialogPanel->getAnswer(n - 1).get()) : std::nullopt;
    if (int32_t n = numbered(name, "trade-slot", trade::TradePanel::SLOT_COUNT)) {
        if (!trade || !trade->isVisible()) return std::nullopt;
        return centre(trade->getPlayerSlotElement(n - 1).get());
    }
    if (int32_t n = numbered(name, "shop-item", 1 << 20)) {
        const auto& shop = EngineFrame::shopPanel;
        if (!shop || !shop->isVisible()) return std::nullopt;
        auto& entries = shop->getShopitems()->getSlots()->getComponents();
        if (static_cast<size_t>(n) > entries.size()) return std::nullopt;
        auto* entry = dynamic_cast<shop::Shopslot*>(entries[static_cast<size_t>(n - 1)].get());
        return entry != nullptr ? centre(entry->getSlot().get()) : std::nullopt;
    }
    if (name.compare(0, 4, "bag:") == 0) {
        auto n = zun::tools::NumberParser::tryParseInt(name.substr(4));
        if (!n || *n < 0) return std::nullopt;
        std::shared_ptr<ItemSlot> slot;
        // Numbers below Inventory::FIRST_SLOT are hot item bar slots and the rest are inventory
        // slots. Both getSlot calls take the same number.
        if (*n < Inventory::FIRST_SLOT) slot = EngineFrame::hotItems ? EngineFrame::hotItems->getSlot(*n) : nullptr;
        else slot = EngineFrame::inventory ? EngineFrame::inventory->getSlot(*n) : nullptr;
        return centre(slot.get());
    }
    if (name.compare(0, 7, "object:") == 0) {
        auto id = zun::tools::NumberParser::tryParse(name.substr(7), INT64_MIN, INT64_MAX);
        // Looked up without the registry's warning for a missing id: a click
        // waits here, every loop iteration, for an object still to come.
        const auto& items = zun::kestavel::ItemType::getItems();
        // A negative index means the id is not listed, so the target stays missing and the click
        // keeps waiting.
        const int32_t at = id ? items.binarySearch(*id) : -1;
        if (at < 0) return std::nullopt;
        auto item = items.get(at);
        if (!item) return std::nullopt;
        auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
        if (!player) return std::nullopt;
        // The point of its drawn rectangle (and a margin) nearest its middle
        // where picking finds it and no window lies over the map: the edges of
        // a picture are where a figure passing by is picked instead.
        constexpr int32_t STEP = 4, MARGIN = 16;
        // Scans a 4-pixel grid over the drawn rectangle widened by 16 on each side and keeps the
        // qualifying point nearest the centre. For a 32x32 picture at (100, 200) the centre is
        // (116, 216), and x runs 84, 88, ... 144.
        const int32_t cx = item->getSx() + item->getSw() / 2, cy = item->getSy() + item->getSh() / 2;
        std::optional<Point> best;
        int64_t bestDistance = INT64_MAX;
        for (int32_t y = item->getSy() - MARGIN; y < item->getSy() + item->getSh() + MARGIN; y += STEP)
            for (int32_t x = item->getSx() - MARGIN; x < item->getSx() + item->getSw() + MARGIN; x += STEP) {
                // The squared distance is computed in 64 bits. The distance test comes first, so
                // the costlier window and picking checks run only for points that could win.
                const int64_t distance = int64_t{x - cx} * (x - cx) + int64_t{y - cy} * (y - cy);
                if (distance < bestDistance && x >= 0 && y >= 0 && !windowAt(Point{x, y}) &&
                    player->getItem(x, y) == item.get()) {
                    best = Point{x, y};
                    bestDistance = distance;
                }
            }
        return best;
    }
    return std::nullopt;
}

void button(Uint8 type, Uint8 which, Point at) {
    // SDL 1.2 button events carry 16-bit coordinates, hence the casts.
    SDL_Event event{};
    event.button.type = type;
    event.button.button = which;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Uint16>(at.x);
    event.button.y = static_cast<Uint16>(at.y);
    push(event);
}

void motion(Point at, Uint8 state) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.state = state;
    event.motion.x = static_cast<Uint16>(at.x);
    event.motion.y = static_cast<Uint16>(at.y);
    push(event);
}

// The real cursor is warped first, then a press and a release are queued at the point. Nothing to
// click only logs a warning, and the step still ends.
void click(std::optional<Point> at, Uint8 which) {
    if (!at) {
        Logger::println("autoplay: nothing to click", Logger::WARNING);
        return;
    }
    Logger::println("autoplay: click at " + std::to_string(at->x) + ", " + std::to_string(at->y), Logger::INFO);
    SDL_WarpMouse(static_cast<Uint16>(at->x), static_cast<Uint16>(at->y));
    button(SDL_MOUSEBUTTONDOWN, which, *at);
    button(SDL_MOUSEBUTTONUP, which, *at);
}


// Queues a key-down, then reuses the same event as a key-up with only type and state changed.
void pressKey(SDLKey sym, Uint16 unicode) {
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.unicode = unicode;
    push(event);
    event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    push(event);
}

// Press at the start, move a little there (the drag starts), move to the end, release.
void drag(std::optional<Point> from, std::optional<Point> to) {
    if (!from || !to) {
        Logger::println("autoplay: nothing to drag", Logger::WARNING);
        return;
    }
    // Unlike click, nothing is warped before the press; the cursor is warped only to the end, just
    // before the release.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, *from);
    motion(Point{from->x + 1, from->y + 1}, SDL_BUTTON(SDL_BUTTON_LEFT));
    motion(*to, SDL_BUTTON(SDL_BUTTON_LEFT));
    SDL_WarpMouse(static_cast<Uint16>(to->x), static_cast<Uint16>(to->y));
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, *to);
}

}  // namespace

// Performs at most one input step per call: wait, key, type, point, click and drag steps return
// after running, while until and dump steps go straight on to the next. A step that is not ready
// waits up to UNTIL_LIMIT_MS from its first failed check, then a warning is logged and the step
// runs anyway. A wait step's resumeAt holds back later steps until the clock reaches it.
void AutoPlay::action() {
    const int64_t now = zun::tools::Clock::currentTimeMillis();
    while (next < steps.size() && now >= resumeAt) {
        const Step& step = steps[next];
        if (!ready(step)) {
            if (waitingSince < 0) waitingSince = now;
            if (now - waitingSince < UNTIL_LIMIT_MS) return;
            const std::string awaited = step.kind == Step::UNTIL ? "the log to show: " + step.target
                                                                  : "the target of step " + std::to_string(next + 1);
            Logger::println("autoplay: gave up waiting for " + awaited, Logger::WARNING);
        }
        // Clearing both guards gives the next step its own timeout and its own steadiness check.
        waitingSince = -1;
        targetsSeen = -1;
        ++next;
        Logger::println("autoplay: step " + std::to_string(next) + " of " + std::to_string(steps.size()), Logger::INFO);
        perform(step, now);
        if (step.kind != Step::UNTIL && step.kind != Step::DUMP) return;
    }
    // No step waits for the log any more: stop collecting it.
    if (watching && std::none_of(steps.begin() + static_cast<std::ptrdiff_t>(next), steps.end(),
                                 [](const Step& step) { return step.kind == Step::UNTIL; })) {
        // With watching false, the destructor leaves the watcher alone.
        watching = false;
        Logger::setWatcher(nullptr);
        std::lock_guard lock(logMutex);
        logged.clear();
    }
}

// Until steps are ready once the log shows their text. Click and drag steps are ready once their
// points are found unchanged since the previous call. All other steps are ready at once.
bool AutoPlay::ready(const Step& step) {
    switch (step.kind) {
        case Step::UNTIL:
            return logShown(step.target);
        case Step::CLICK:
        case Step::DRAG: {
            // A window's own button waits until its window is shown: a click
            // before that would land on whatever lies beneath.
            if (step.kind == Step::CLICK && isWindowButton(step.target)) return windowButton(step.target).has_value();
            const auto from = locate(step.target);
            const auto to = step.kind == Step::DRAG ? locate(step.to) : from;
            if (!from || !to) {
                targetsSeen = -1;
                return false;
            }
            // Both points are packed 16 bits per coordinate so that one comparison detects any
            // movement; from (1, 2) to (3, 4) packs as 0x0001000200030004. action resets
            // targetsSeen to -1 after each step, so a target must be seen at the same place on two
            // calls.
            const int64_t seen = (int64_t{from->x} << 48) | (int64_t{from->y} << 32) | (int64_t{to->x} << 16) | to->y;
            const bool steady = seen == targetsSeen;
            targetsSeen = seen;
            return steady;
        }
        default:
            return true;
    }
}

// Runs a step after action's readiness check. An until step needs nothing more because logShown
// already consumed its message.
void AutoPlay::perform(const Step& step, int64_t now) {
    switch (step.kind) {
        case Step::UNTIL:
            break;
        case Step::DUMP:
            StateDump::writeIfAsked(step.target);
            break;
        case Step::WAIT:
            // The pause counts from the time action read, not from when the queued events are
            // handled.
            resumeAt = now + step.number;
            break;
        case Step::KEY:
            // y holds the press count from 1 to 10, and each press queues a down and an up event.
            for (int64_t i = 0; i < step.y; ++i) pressKey(static_cast<SDLKey>(step.number), 0);
            break;
        case Step::TYPE:
            // SDL's symbol of a character key is its lower-case ASCII code.
            for (char c : step.target)
                pressKey(static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c), static_cast<Uint16>(c));
            break;
        case Step::POINT:
            click(Point{static_cast<int32_t>(step.number), static_cast<int32_t>(step.y)}, SDL_BUTTON_LEFT);
            break;
        case Step::CLICK:
            // The target is located again at the moment of the click, so the click uses its
            // current position rather than the one ready saw.
            if (isWindowButton(step.target)) click(windowButton(step.target), SDL_BUTTON_LEFT);
            else click(locate(step.target), static_cast<Uint8>(step.number));
            break;
        case Step::DRAG:
            drag(locate(step.target), locate(step.to));
            break;
    }
}

}  // namespace quilmar::client
