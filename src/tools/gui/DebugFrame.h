#pragma once

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {

// A desktop window that shows the engine's lit x-ray plane while it is
// painted, with the part of it that the frame pipeline blends into the screen
// for the player's current rest outlined. A debugging aid for desktop tools;
// the game never makes one.
class DebugFrame : public ToolFrame {
public:
    static constexpr int X = 1280;
    static constexpr int Y = 0;
    static constexpr int WIDTH = 600;
    static constexpr int HEIGHT = 400;
    static constexpr uint32_t OUTLINE_COLOR = 0xFFFF0000u;

    DebugFrame();

    // Draws the x-ray render plane at (0, 0) and outlines the rest area on it.
    static void paint(const Cairo::RefPtr<Cairo::Context>& cr);

    // The rest area in x-ray plane pixels: the 448 x 224 window that the
    // screen blend reads, moved by the player's rest (Map::restPlayerX/Y).
    struct Area {
        int x, y, width, height;
    };
    static Area restArea();

private:
    Gtk::DrawingArea canvas;
};

}  // namespace zun::tools::gui
