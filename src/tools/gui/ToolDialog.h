#pragma once

#include <memory>
#include <string>

#include <gtkmm/dialog.h>
#include <gtkmm/image.h>

#include "tools/DesktopWindow.h"

namespace zun::tools::gui {

// Base of the tool dialogs: a toolkit dialog with a transient owner that is
// also a DesktopDialog, so it can own further boxes and have its bounds
// remembered. Bounds stay readable after the dialog has closed.
class ToolDialog : public Gtk::Dialog, public DesktopDialog {
public:
    // owner may be null: a dialog without owner.
    ToolDialog(Gtk::Window* owner, const std::string& title, bool modal);

    int getX() const override;
    int getY() const override;
    int getWidth() const override;
    int getHeight() const override;
    bool isVisible() const override;
    void setVisible(bool visible) override;
    void setBounds(int x, int y, int width, int height) override;

    // Closes the dialog: hidden, and a modal show returns.
    void dispose() { hide(); }

    // The built-in icon "zun/icons/" + name as an image; an empty image (logged)
    // when the resource cannot be read.
    static Gtk::Image* makeIcon(const std::string& name);

protected:
    // Fixed size in the middle of the screen.
    void placeCentred(int width, int height, bool resizable);
    // Shows the dialog modally until it closes.
    void runModal();

private:
    bool onConfigure(GdkEventConfigure* event);

    int lastX = 0, lastY = 0, lastWidth = 0, lastHeight = 0;
};

}  // namespace zun::tools::gui
