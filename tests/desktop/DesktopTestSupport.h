#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

namespace desktoptest {

// Base of the tests that need a display: skipped, with the reason, when none can be opened.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs action once, ms milliseconds later, from the toolkit's event handling.
void after(int ms, std::function<void()> action);
// Handles pending toolkit events.
void flush();
// Handles events until done() holds or ms milliseconds have passed; done()'s last answer.
bool runUntil(const std::function<bool()>& done, int ms = 3000);
// A key press (and its release) sent to a window through the toolkit's own event handling.
void pressKey(Gtk::Window& window, unsigned keyval, unsigned state = 0);
// Types text into the window's focused widget, one key press per character.
void typeText(Gtk::Window& window, const std::string& text);
// The window-manager close request of a window.
void closeWindow(Gtk::Window& window);

}  // namespace desktoptest
