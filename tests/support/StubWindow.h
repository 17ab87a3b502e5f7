/*
 * Test double whose getters return exactly what setBounds and setVisible last stored; Base lets it
 * stand in for any window class declaring these virtual members.
 */
#pragma once

#include "tools/DesktopWindow.h"

namespace testsupport {

// A desktop window that only keeps its bounds and visibility.
template <typename Base = zun::tools::DesktopWindow>
class StubWindow : public Base {
public:
    // Public, so a test can set or read them directly; a new stub has a zero-sized box at the
    // origin and is visible.
    int x = 0, y = 0, w = 0, h = 0;
    bool visible = true;

    int getX() const override { return x; }
    int getY() const override { return y; }
    int getWidth() const override { return w; }
    int getHeight() const override { return h; }
    bool isVisible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }
    void setBounds(int nx, int ny, int nw, int nh) override { x = nx, y = ny, w = nw, h = nh; }
};

}  // namespace testsupport
