/*
 * Test doubles for the widget toolkit. Recorder implements all five listener interfaces and
 * appends one line per callback to a journal owned by the test, so several recorders sharing one
 * journal show the order in which events reached them. Probe is a component whose answers about
 * enabling, focus, cursor, scroll buttons and dropping come from public fields a test sets. Panel
 * is a container without a border, and place makes a component of a given type, sets its bounds
 * and adds it to a parent.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/KWComponent.h"
#include "gui/KWContainer.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWKeyListener.h"
#include "gui/event/KWMouseListener.h"
#include "gui/event/KWMouseMotionListener.h"
#include "gui/event/KWMouseWheelListener.h"

namespace widgetprobes {

using zun::gui::KWComponent;
using zun::gui::KWContainer;

// Writes every callback it receives as one line into a shared journal:
// "name what x,y mods" (mouse), "name key code ch", "name wheel incr", "name action".
class Recorder : public zun::gui::event::KWMouseListener,
                 public zun::gui::event::KWMouseMotionListener,
                 public zun::gui::event::KWMouseWheelListener,
                 public zun::gui::event::KWKeyListener,
                 public zun::gui::event::KWActionListener {
public:
    // Only a reference to the journal is kept, so the vector must outlive the recorder.
    Recorder(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

    void mousePressed(KWComponent*, int32_t x, int32_t y, int32_t mods) override { note("pressed", x, y, mods); }
    void mouseReleased(KWComponent*, int32_t x, int32_t y, int32_t mods) override { note("released", x, y, mods); }
    void mouseMoved(KWComponent*, int32_t x, int32_t y, int32_t mods) override { note("moved", x, y, mods); }
    void mouseDragged(KWComponent*, int32_t x, int32_t y, int32_t mods) override { note("dragged", x, y, mods); }
    void mouseWheelMoved(KWComponent*, int32_t incr) override {
        journal.push_back(name + " wheel " + std::to_string(incr));
    }
    void keyPressed(int32_t keyCode, uint16_t ch) override {
        journal.push_back(name + " key " + std::to_string(keyCode) + " " + std::to_string(ch));
    }
    void actionPerformed(zun::gui::event::KWActionEvent&) override { journal.push_back(name + " action"); }

    std::string name;
    std::vector<std::string>& journal;

private:
    // Mouse lines come out as, for example, "left pressed 3,4 0" for a recorder named left.
    void note(const char* what, int32_t x, int32_t y, int32_t mods) {
        journal.push_back(name + " " + what + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                          std::to_string(mods));
    }
};

// A plain component whose answers a test can set.
class Probe : public KWComponent {
public:
    bool enabled = true;
    bool focusable = true;
    bool cursor = false;
    bool scrollButton = false;
    // Counts focusChanged calls, so a test can check how many focus moves reached this probe.
    int focusChanges = 0;
    bool dropTarget = false;
    BitmapPtr dragPicture;

    bool isEnabled() const override { return enabled; }
    bool isFocusable() const override { return focusable; }
    bool hasCursor() const override { return cursor; }
    bool isScrollButton() const override { return scrollButton; }
    void focusChanged() override { focusChanges++; }
    bool isDropTarget(int32_t, int32_t, int32_t) override { return dropTarget; }
    // With no dragPicture set, this falls back to the component's own drag pointer.
    BitmapPtr getDragPointer() override { return dragPicture ? dragPicture : KWComponent::getDragPointer(); }
};

// A container without the default frame, so that painted pixels are only backgrounds.
class Panel : public KWContainer {
public:
    Panel() { setBorder(nullptr); }
    bool enabled = true;
    bool isEnabled() const override { return enabled; }
};

// Returns the made component so the test keeps a typed handle to the same object that was handed
// to parent.add.
template <typename T>
std::shared_ptr<T> place(KWContainer& parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto component = std::make_shared<T>();
    component->setBounds(x, y, w, h);
    parent.add(component);
    return component;
}

}  // namespace widgetprobes
