#pragma once

#include <array>
#include <cstdint>

#include "gui/event/KWEvent.h"

namespace zun::gui::event {

namespace keycodes {

// Logs an unknown virtual key code and gives the space key (KWKeyEvent.cpp).
int32_t unknownKeyCode(int32_t code);

// The SDL key symbol of a known virtual key code.
constexpr int32_t toSDL(int32_t code) {
    switch (code) {
        case 8: return 8;        // backspace
        case 127: return 127;    // delete
        case 27: return 27;      // escape
        case 10: return 13;      // enter
        case 37: return 276;     // left
        case 39: return 275;     // right
        case 38: return 273;     // up
        case 40: return 274;     // down
        case 9: return 9;        // tab
        case 16: return 304;     // left shift
        case 18: return 308;     // alt
        case 65406: return 307;  // alt graph
        case 17: return 306;     // left control
        case 65: return 97;
        case 66: return 98;
        case 67: return 99;
        default:
            if (code >= 112 && code <= 123) return code - 112 + 282;  // F1 .. F12
            return unknownKeyCode(code);
    }
}

}  // namespace keycodes

// A key press. Key codes are SDL 1.2 key symbols; the KW_* constants name the
// ones the toolkit and the client use, translated from the desktop window
// system's virtual key codes.
class KWKeyEvent : public KWEvent {
public:
    KWKeyEvent(int32_t id, int32_t keyCode, uint16_t ch) : KWEvent(id), keyCode(keyCode), ch(ch) {}

    int32_t getKeyCode() const { return keyCode; }
    uint16_t getKeyChar() const { return ch; }

    // SDL key symbol of a virtual key code of the KW_* table; any other code
    // logs an ERROR line and gives 32 (the space key).
    static constexpr int32_t getSDLKeyCode(int32_t code) { return keycodes::toSDL(code); }
    static constexpr int32_t getSDLRightShift() { return 303; }
    static constexpr int32_t getSDLRightControl() { return 305; }
    // The display is always SDL's: these are the SDL forms.
    static constexpr int32_t getKeyCode(int32_t code) { return keycodes::toSDL(code); }
    static constexpr int32_t getRightShift() { return 303; }
    static constexpr int32_t getRightControl() { return 305; }

    static constexpr int32_t KW_BACKSPACE = keycodes::toSDL(8);
    static constexpr int32_t KW_DELETE = keycodes::toSDL(127);
    static constexpr int32_t KW_ESCAPE = keycodes::toSDL(27);
    static constexpr int32_t KW_ENTER = keycodes::toSDL(10);
    static constexpr int32_t KW_LEFT = keycodes::toSDL(37);
    static constexpr int32_t KW_RIGHT = keycodes::toSDL(39);
    static constexpr int32_t KW_UP = keycodes::toSDL(38);
    static constexpr int32_t KW_DOWN = keycodes::toSDL(40);
    static constexpr int32_t KW_TAB = keycodes::toSDL(9);
    static constexpr int32_t KW_LSHIFT = keycodes::toSDL(16);
    static constexpr int32_t KW_RSHIFT = 303;
    static constexpr int32_t KW_ALT = keycodes::toSDL(18);
    static constexpr int32_t KW_ALT_GRAPH = keycodes::toSDL(65406);
    static constexpr int32_t KW_LCTRL = keycodes::toSDL(17);
    static constexpr int32_t KW_RCTRL = 305;
    static constexpr int32_t KW_F1 = keycodes::toSDL(112);
    static constexpr int32_t KW_F2 = keycodes::toSDL(113);
    static constexpr int32_t KW_F3 = keycodes::toSDL(114);
    static constexpr int32_t KW_F4 = keycodes::toSDL(115);
    static constexpr int32_t KW_F5 = keycodes::toSDL(116);
    static constexpr int32_t KW_F6 = keycodes::toSDL(117);
    static constexpr int32_t KW_F7 = keycodes::toSDL(118);
    static constexpr int32_t KW_F8 = keycodes::toSDL(119);
    static constexpr int32_t KW_F9 = keycodes::toSDL(120);
    static constexpr int32_t KW_F10 = keycodes::toSDL(121);
    static constexpr int32_t KW_F11 = keycodes::toSDL(122);
    static constexpr int32_t KW_F12 = keycodes::toSDL(123);
    static constexpr int32_t KW_A = keycodes::toSDL(65);
    static constexpr int32_t KW_B = keycodes::toSDL(66);
    static constexpr int32_t KW_C = keycodes::toSDL(67);

    // Keys that never produce a printable character.
    static constexpr std::array<int32_t, 15> WHITESPACES = {
        KW_BACKSPACE, KW_DELETE, KW_ESCAPE, KW_ENTER, KW_LEFT,     KW_RIGHT, KW_DOWN, KW_UP,
        KW_TAB,       KW_LSHIFT, KW_RSHIFT, KW_ALT,   KW_ALT_GRAPH, KW_LCTRL, KW_RCTRL};

    // True when the key may produce a printable character (the code is not in
    // WHITESPACES); it does not test for digits.
    static constexpr bool isDigit(int32_t keyCode) {
        for (int32_t whitespace : WHITESPACES)
            if (whitespace == keyCode) return false;
        return true;
    }

    int32_t keyCode;
    uint16_t ch;
};

}  // namespace zun::gui::event
