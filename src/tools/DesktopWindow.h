#pragma once

namespace zun::tools {

// A window of a desktop widget toolkit, as the foundation sees it: the log can
// show dialogs over one, and the configuration store remembers its bounds.
// The desktop tool layer implements it; the game never makes one.
class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;
    virtual int getX() const = 0;
    virtual int getY() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setBounds(int x, int y, int width, int height) = 0;
};

// A top-level desktop window.
class DesktopFrame : public DesktopWindow {};

// A desktop dialog window.
class DesktopDialog : public DesktopWindow {};

}  // namespace zun::tools
