#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestavel/SubLoopInterface.h"

namespace quilmar::client {

// Plays a list of input steps into SDL's event queue, one step per game-loop
// iteration once its time has come, so the demo and the process tests drive
// the real program through its real input path. The list comes from the
// environment variable QUILMAR_AUTOPLAY, steps separated by commas:
//   wait:MS              pause so many milliseconds (wall clock)
//   key:NAME             press and release UP, DOWN, LEFT, RIGHT, ESCAPE, ENTER or F6 to F12
//   type:TEXT            press and release a key for each printable ASCII character
//   click:login|exit|ok  click the login window's "Login", the options window's
//                        "Exit" or the message box's "OK" at its centre
//   click:TARGET         left click on a game-screen target at its centre:
//                        trade-ok, trade-finish, trade-cancel, shop-confirm,
//                        answer1 .. answer5 (dialogue answers), object:ID (the
//                        object as drawn on the map)
//   click:X:Y            left click on the screen point (X, Y)
//   rclick:TARGET        the same with the right button
//   drag:FROM>TO         a left drag from one target to another; besides the
//                        above: shop-item1 .. (catalogue entries), trade-slot1 ..
//                        trade-slot6 (own offers), sell-slot, bag:N (the view of
//                        bag slot N: the hot item bar below 10, else the inventory)
class AutoPlay : public zun::kestavel::SubLoopInterface {
public:
    struct Step {
        enum Kind { WAIT, KEY, CLICK, DRAG, TYPE, POINT };
        Kind kind = WAIT;
        int64_t number = 0;  // WAIT: milliseconds; KEY: SDL key symbol; CLICK: SDL mouse button; POINT: x
        int64_t y = 0;       // POINT: y
        std::string target;  // CLICK: what is clicked; DRAG: where the drag starts; TYPE: the text
        std::string to;      // DRAG: where it ends
    };

    // The steps of the text; nothing when a step cannot be read (logged).
    static std::optional<std::vector<Step>> parse(const std::string& text);
    // Whether the text names a click or drag target of the game screen.
    static bool isTarget(const std::string& name);
    // The player of QUILMAR_AUTOPLAY, made once; null when it is unset or unreadable.
    static AutoPlay* fromEnvironment();

    explicit AutoPlay(std::vector<Step> steps) : steps(std::move(steps)) {}
    void action() override;

private:
    std::vector<Step> steps;
    size_t next = 0;
    int64_t resumeAt = 0;
};

}  // namespace quilmar::client
