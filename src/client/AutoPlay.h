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
//   until:TEXT           wait until the log shows a message holding TEXT, later
//                        than the one the previous until step found
//   dump:NAME            write the client's state as the section NAME of the
//                        state file (StateDump); NAME of letters, digits and "-"
//   key:NAME             press and release UP, DOWN, LEFT, RIGHT, ESCAPE, ENTER or F6 to F12
//   key:NAME*N           the same N times (1 to 10), all queued at once (one iteration handles them)
//   type:TEXT            press and release a key for each printable ASCII character
//   click:login|exit|ok  click the login window's "Login", the options window's
//                        "Exit" or the message box's "OK" at its centre
//   click:TARGET         left click on a game-screen target at its centre:
//                        trade-ok, trade-finish, trade-cancel, shop-confirm,
//                        answer1 .. answer5 (dialogue answers), object:ID (a
//                        point of the object's picture where the map picks it),
//                        info-trade, info-shop, info-talk, info-use (the
//                        information window's buttons), quest:N (the quest log's
//                        entries), channels, friends (the chat list buttons),
//                        channel:N, friend:N (their entries), use-product:N (the
//                        use window's product buttons), at:X:Y (a screen point);
//                        N counts from 1
//   click:X:Y            left click on the screen point (X, Y)
//   rclick:TARGET        the same with the right button
//   drag:FROM>TO         a left drag from one target to another; besides the
//                        above: shop-item1 .. (catalogue entries), trade-slot1 ..
//                        trade-slot6 (own offers), sell-slot, bag:N (the view of
//                        bag slot N: the hot item bar below 10, else the inventory)
// A click or drag on game-screen targets waits until they are on the screen,
// in the same place on two iterations running, and a click on a window's
// button until the window is shown in the root container;
// such waits and until steps end after UNTIL_LIMIT_MS with a warning, and the
// step is taken all the same. An until or dump step takes no iteration of its
// own: the next step follows at once, so a state written right after an
// awaited event shows its effect before the next frame.
class AutoPlay : public zun::kestavel::SubLoopInterface {
public:
    struct Step {
        enum Kind { WAIT, KEY, CLICK, DRAG, TYPE, POINT, UNTIL, DUMP };
        Kind kind = WAIT;
        int64_t number = 0;  // WAIT: milliseconds; KEY: SDL key symbol; CLICK: SDL mouse button; POINT: x
        int64_t y = 0;       // POINT: y; KEY: how many presses
        // CLICK: what is clicked; DRAG: where the drag starts; TYPE, UNTIL: the text; DUMP: the section
        std::string target;
        std::string to;      // DRAG: where it ends
    };

    // The steps of the text; nothing when a step cannot be read, and then
    // *why (when given) names that step, its place in the list and its fault.
    static std::optional<std::vector<Step>> parse(const std::string& text, std::string* why = nullptr);
    // Whether the text names a click or drag target of the game screen.
    static bool isTarget(const std::string& name);
    // The player of QUILMAR_AUTOPLAY, made once; null when it is unset. A step
    // it cannot read ends the process with an ERROR line naming it, code -1.
    static AutoPlay* fromEnvironment();

    // How long a step waits for its message or target (wall clock).
    static constexpr int64_t UNTIL_LIMIT_MS = 120000;

    // Starts watching the log when a step waits for it.
    explicit AutoPlay(std::vector<Step> steps);
    ~AutoPlay() override;
    AutoPlay(const AutoPlay&) = delete;
    AutoPlay& operator=(const AutoPlay&) = delete;
    void action() override;

private:
    // Whether a message holding the text was logged since the last one found;
    // the messages up to the one found are forgotten.
    static bool logShown(const std::string& text);
    // Whether the step can be taken now: its message was logged, its
    // game-screen targets are on the screen where they were at the last
    // iteration (a window just shown may not be laid out yet); true for the
    // other steps.
    bool ready(const Step& step);
    void perform(const Step& step, int64_t now);

    std::vector<Step> steps;
    size_t next = 0;
    int64_t resumeAt = 0;
    int64_t waitingSince = -1;  // when the current step began to wait for its message or target
    int64_t targetsSeen = -1;   // where the current step's targets were found at the last iteration
    bool watching = false;
};

}  // namespace quilmar::client
