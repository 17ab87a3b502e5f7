#pragma once

#include <gtkmm/window.h>

#include "tools/DesktopWindow.h"

namespace zun::tools::gui {

// The desktop widget toolkit (GTK) as the tool dialogs reach it: start-up, the
// screen, owner windows, and the hooks through which the foundation opens the
// dialogs and reads desktop images. A desktop tool calls start() and install()
// once at its start; the game never does.
class DesktopToolkit {
public:
    DesktopToolkit() = delete;

    // Opens the display and readies the toolkit; false (logged) when no display
    // can be opened. Later calls answer the first call's outcome.
    static bool start();
    // Installs the dialog and image hooks of the foundation (DesktopDialogs, DesktopImages).
    static void install();

    static int getScreenWidth();
    static int getScreenHeight();
    // The toolkit window behind an owner; null for a window of another kind.
    static Gtk::Window* windowOf(DesktopWindow& owner);
    // Moves a window of the given size to the middle of the screen (integer halves).
    static void centre(Gtk::Window& window, int width, int height);
};

}  // namespace zun::tools::gui
