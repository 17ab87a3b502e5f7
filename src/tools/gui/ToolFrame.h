#pragma once

#include <gtkmm/window.h>

#include "tools/DesktopWindow.h"

namespace zun::tools::gui {

// A top-level window of a desktop tool; the frame form of a dialog owner.
class ToolFrame : public Gtk::Window, public DesktopFrame {
public:
    explicit ToolFrame(const std::string& title);

    int getX() const override;
    int getY() const override;
    int getWidth() const override;
    int getHeight() const override;
    bool isVisible() const override;
    void setVisible(bool visible) override;
    void setBounds(int x, int y, int width, int height) override;
};

}  // namespace zun::tools::gui
