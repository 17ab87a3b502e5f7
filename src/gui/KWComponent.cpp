/*
 * Implements the base widget: position relative to a parent, background painting, visibility and
 * repaint flags, listener lists, and dispatch of key, mouse, motion and wheel events to those
 * lists. Class-wide state lives in one heap object reached through componentState: the focus
 * owner, the timer queue, the accelerator registry keyed by key code, and the plane currently
 * being painted. Painting finds its target through getPaintPlane. That is the component's own
 * screen buffer when one is set, and otherwise the plane installed by the innermost PlaneScope. So
 * paint must open a scope before clearBackground can draw.
 */
#include "gui/KWComponent.h"

#include <algorithm>
#include <utility>

#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "gui/event/KWEvent.h"
#include "gui/event/KWKeyListener.h"
#include "gui/event/KWMouseListener.h"
#include "gui/event/KWMouseMotionListener.h"
#include "gui/event/KWMouseWheelListener.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ScreenBuffer.h"
#include "tools/Logger.h"

namespace zun::gui {

using event::KWEvent;
using zun::tools::Logger;

namespace {

// The accelerator map owns its KWAccelerator values, but these hold only pointers to events and
// listener lists owned by components.
struct ClassState {
    KWComponent* focusOwner = nullptr;
    std::vector<KWTimer*> timerQueue;
    std::unordered_map<int32_t, KWAccelerator> accelerators;
    zun::kestavel::FrameBuffer* currentPlane = nullptr;
};

// Never destroyed: class-wide components (the pointer, panels kept to the end
// of the process) still leave the timer queue and the focus while the
// program's statics are destroyed at exit, in an order no code controls.
ClassState& componentState() {
    static ClassState* const classState = new ClassState();
    return *classState;
}

}  // namespace

KWComponent::KWComponent() = default;

KWComponent::KWComponent(BitmapPtr bgBitmap) : KWComponentAttributes(std::move(bgBitmap)) {}

KWComponent::KWComponent(BitmapPtr bgBitmap, BitmapPtr fgBitmap)
    : KWComponentAttributes(std::move(bgBitmap), std::move(fgBitmap)) {}

KWComponent::~KWComponent() {
    // Clearing the focus keeps hasFocus and getFocusOwner from handing out a destroyed component;
    // no focusChanged is sent here.
    if (componentState().focusOwner == this) componentState().focusOwner = nullptr;
}

bool KWComponent::isScrollButton() const { return false; }

void KWComponent::paint(FrameBuffer& fb) {
    PlaneScope scope(&fb);
    fb.setClipRect(*this);
    clearBackground();
}

void KWComponent::clearBackground() { clearBackground(getBgBitmap(), getBgColor()); }

// Does nothing unless a repaint is pending and a plane is available. doRepaint is cleared only by
// repaintDone, not by painting.
void KWComponent::clearBackground(const BitmapPtr& bitmap, uint32_t color) {
    if (!doRepaint) return;
    FrameBuffer* plane = getPaintPlane();
    if (plane == nullptr) return;
    int32_t absX = getAbsX();
    int32_t absY = getAbsY();
    if (bitmap) {
        int32_t tileW = bitmap->width;
        int32_t tileH = bitmap->height;
        // An empty picture would never advance; it covers nothing.
        if (tileW <= 0 || tileH <= 0) return;
        // Tiles start from the top-left corner and may extend past the far edges. For example,
        // width 50 with 20-pixel tiles blits at x offsets 0, 20 and 40.
        for (int32_t y = absY; y < absY + height; y += tileH)
            for (int32_t x = absX; x < absX + width; x += tileW) plane->blitBitmap(x, y, *bitmap, 255);
    } else {
        plane->fillRect(absX, absY, width, height, color);
    }
}

bool KWComponent::isEnabled() const { return true; }
bool KWComponent::isRepaintRequired() const { return doRepaint; }
void KWComponent::repaintDone() { doRepaint = false; }

// A component without its own font falls back to KWFont::DEFAULT() on every call, so a later
// setFont(nullptr) restores the default.
KWComponent::FontPtr KWComponent::getFont() const { return font ? font : KWFont::DEFAULT(); }

void KWComponent::setFont(FontPtr newFont) { font = std::move(newFont); }

bool KWComponent::isDropTarget(int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) { return false; }

KWComponent::BitmapPtr KWComponent::getDragPointer() { return KWPointer::DEFAULT_POINTER(); }

void KWComponent::setParent(KWContainer* newParent) { parent = newParent; }

void KWComponent::setPos(int32_t x, int32_t y) { origin.setPos(x, y); }

void KWComponent::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    origin.setPos(x, y);
    width = w;
    height = h;
}

void KWComponent::setSize(int32_t w, int32_t h) {
    width = w;
    height = h;
}

// Absolute coordinates add up the origins along the parent chain: origin 10 inside a parent at
// absolute 100 gives 110.
int32_t KWComponent::getAbsX() const { return parent != nullptr ? origin.x + parent->getAbsX() : origin.x; }
int32_t KWComponent::getAbsY() const { return parent != nullptr ? origin.y + parent->getAbsY() : origin.y; }

// The min and max getters give the visible span: the component's own edges clipped by every
// ancestor's. A child spanning 90..150 in a parent spanning 100..140 yields min 100 and max 140.
int32_t KWComponent::getMinX() const {
    return std::max(getAbsX(), parent != nullptr ? parent->getMinX() : 0);
}

int32_t KWComponent::getMinY() const {
    return std::max(getAbsY(), parent != nullptr ? parent->getMinY() : 0);
}

int32_t KWComponent::getMaxX() const {
    int32_t right = getAbsX() + width;
    return parent != nullptr ? std::min(right, parent->getMaxX()) : right;
}

int32_t KWComponent::getMaxY() const {
    int32_t bottom = getAbsY() + height;
    return parent != nullptr ? std::min(bottom, parent->getMaxY()) : bottom;
}

int32_t KWComponent::getX() const { return origin.x; }
int32_t KWComponent::getY() const { return origin.y; }
int32_t KWComponent::getWidth() const { return width; }
int32_t KWComponent::getHeight() const { return height; }

// Takes the focus without notifying the previous owner, unlike setFocusOwner(component).
void KWComponent::getFocus() { setFocusOwner(this, false); }

bool KWComponent::hasFocus() const { return componentState().focusOwner == this; }

// An unchanged flag returns early, so no repaint or layout is requested. Otherwise the parent is
// asked to lay out again, because the visible children changed.
void KWComponent::setVisible(bool flag) {
    if (flag == visible) return;
    visible = flag;
    doRepaint = true;
    if (parent != nullptr) parent->setLayoutRequired(true);
}

bool KWComponent::isVisible() const { return visible; }

void KWComponent::setScreenBuffer(ScreenBuffer* screenBuffer) { sb = screenBuffer; }

KWComponent::ScreenBuffer* KWComponent::getScreenBuffer() const { return sb; }

void KWComponent::repaint() { doRepaint = true; }

void KWComponent::addMouseListener(event::KWMouseListener* listener) {
    if (listener == nullptr) {
        Logger::println("KWComponent::addMouseListener(): a null mouse listener is not added");
        Logger::dumpStack();
        return;
    }
    mouseListeners.push_back(listener);
}

void KWComponent::removeMouseListener(event::KWMouseListener* listener) {
    auto found = std::find(mouseListeners.begin(), mouseListeners.end(), listener);
    if (found != mouseListeners.end()) mouseListeners.erase(found);
}

void KWComponent::addMouseMotionListener(event::KWMouseMotionListener* listener) {
    mouseMotionListeners.push_back(listener);
}

void KWComponent::addMouseWheelListener(event::KWMouseWheelListener* listener) {
    mouseWheelListeners.push_back(listener);
}

void KWComponent::addKeyListener(event::KWKeyListener* listener) { keyListeners.push_back(listener); }

// Only KEY_PRESSED reaches the key listeners; other key event ids are dropped.
void KWComponent::processKeyEvent(int32_t id, int32_t keyCode, uint16_t ch) {
    if (id == KWEvent::KEY_PRESSED) fireKeyPressed(keyCode, ch);
}

void KWComponent::processMouseEvent(int32_t id, int32_t x, int32_t y, int32_t mods) {
    firePressedOrReleased(id, x, y, mods);
}

void KWComponent::processMouseMotionEvent(int32_t id, int32_t x, int32_t y, int32_t mods) {
    fireMotion(id, x, y, mods);
}

// The wheel position is ignored; listeners get only the increment.
void KWComponent::processMouseWheelEvent(int32_t incr, int32_t /*x*/, int32_t /*y*/) { fireWheel(incr); }

bool KWComponent::isPopupMenu() const { return false; }
bool KWComponent::isFocusable() const { return true; }
bool KWComponent::isMouseOver() const { return mouseOver; }

void KWComponent::setMouseOver(bool flag) {
    if (flag != mouseOver) mouseOver = flag;
}

int32_t KWComponent::getCursorDelay() const { return DELAY_DEFAULT; }
bool KWComponent::hasCursor() const { return false; }
void KWComponent::drawCursor(FrameBuffer& /*fb*/) {}

// Hit test in absolute coordinates, inclusive at the left and top and exclusive at the right and
// bottom: a 10-wide component at x 0 contains 0..9.
bool KWComponent::isPointInside(int32_t x, int32_t y) const {
    int32_t absX = getAbsX();
    int32_t absY = getAbsY();
    return absX <= x && x < absX + getWidth() && absY <= y && y < absY + getHeight();
}

void KWComponent::setBorder(BorderPtr newBorder) { border = std::move(newBorder); }
KWComponent::BorderPtr KWComponent::getBorder() const { return border; }
void KWComponent::doLayout() {}
bool KWComponent::isContainer() const { return false; }
void KWComponent::setToolTip(std::optional<std::string> text) { toolTip = std::move(text); }
std::optional<std::string> KWComponent::getToolTip() const { return toolTip; }
void KWComponent::focusChanged() {}

// ---- Class-wide ------------------------------------------------------------

void KWComponent::setFocusOwner(KWComponent* component) { setFocusOwner(component, true); }

// With notify false the focus moves silently. With notify true the old owner gets focusChanged
// before the switch, but not when it is taking the focus again.
void KWComponent::setFocusOwner(KWComponent* component, bool notify) {
    KWComponent* old = componentState().focusOwner;
    if (notify && old != nullptr && old != component) old->focusChanged();
    componentState().focusOwner = component;
}

KWComponent* KWComponent::getFocusOwner() { return componentState().focusOwner; }

std::vector<KWTimer*>& KWComponent::getTimerQueue() { return componentState().timerQueue; }

void KWComponent::addTimer(KWTimer* timer) { componentState().timerQueue.push_back(timer); }

void KWComponent::removeTimer(KWTimer* timer) {
    auto& queue = componentState().timerQueue;
    // Erase-remove drops every occurrence, so a timer added twice is removed completely.
    queue.erase(std::remove(queue.begin(), queue.end(), timer), queue.end());
}

void KWComponent::registerAccelerator(int32_t keyCode, event::KWActionEvent* actionEvent,
                                      const std::vector<event::KWActionListener*>* listeners) {
    // insert_or_assign replaces any existing binding of the key, so the newest registration wins.
    componentState().accelerators.insert_or_assign(keyCode, KWAccelerator(actionEvent, listeners));
}

void KWComponent::removeAccelerator(int32_t keyCode) { componentState().accelerators.erase(keyCode); }

// The returned pointer points into the map and stays valid until that key is erased or the map is
// cleared.
KWAccelerator* KWComponent::getAcclerator(int32_t keyCode) {
    auto found = componentState().accelerators.find(keyCode);
    return found != componentState().accelerators.end() ? &found->second : nullptr;
}

// Resets every class-wide field; components that registered accelerators or timers are not told.
void KWComponent::resetForTests() {
    componentState().focusOwner = nullptr;
    componentState().timerQueue.clear();
    componentState().accelerators.clear();
    componentState().currentPlane = nullptr;
}

// ---- Helpers ---------------------------------------------------------------

KWComponent::FrameBuffer* KWComponent::getPaintPlane() const {
    // The component's own screen buffer takes precedence over the scoped plane.
    FrameBuffer* plane = asPlane(sb);
    return plane != nullptr ? plane : componentState().currentPlane;
}

// Scopes nest: each saves the plane it replaces and restores it on destruction, so after a child
// paints inside a parent's paint, the parent's plane is current again.
KWComponent::PlaneScope::PlaneScope(FrameBuffer* fb) : previous(componentState().currentPlane) {
    componentState().currentPlane = fb;
}

KWComponent::PlaneScope::~PlaneScope() { componentState().currentPlane = previous; }

KWComponent::FrameBuffer* KWComponent::asPlane(ScreenBuffer* screenBuffer) { return screenBuffer; }

void KWComponent::fireKeyPressed(int32_t keyCode, uint16_t ch) {
    // Sizes are read at every step: listeners may change the lists.
    for (size_t i = 0; i < keyListeners.size(); i++) keyListeners[i]->keyPressed(keyCode, ch);
}

void KWComponent::firePressedOrReleased(int32_t id, int32_t x, int32_t y, int32_t mods) {
    if (id != KWEvent::MOUSE_PRESSED && id != KWEvent::MOUSE_RELEASED) return;
    // Listeners receive coordinates relative to the component's top-left corner.
    int32_t rx = x - getAbsX();
    int32_t ry = y - getAbsY();
    // Last registered first.
    for (size_t i = mouseListeners.size(); i-- > 0;) {
        if (i >= mouseListeners.size()) continue;
        if (id == KWEvent::MOUSE_PRESSED)
            mouseListeners[i]->mousePressed(this, rx, ry, mods);
        else
            mouseListeners[i]->mouseReleased(this, rx, ry, mods);
    }
}

void KWComponent::fireMotion(int32_t id, int32_t x, int32_t y, int32_t mods) {
    int32_t rx = x - getAbsX();
    int32_t ry = y - getAbsY();
    if (id == KWEvent::MOUSE_MOVED) {
        for (size_t i = 0; i < mouseMotionListeners.size(); i++) mouseMotionListeners[i]->mouseMoved(this, rx, ry, mods);
    } else if (id == KWEvent::MOUSE_DRAGGED) {
        // During a drag the target under the pointer chooses the picture.
        KWPointer& pointer = *KWPointer::getInstance();
        // The drag picture changes only while the pointer carries content: the drag pointer over a
        // drop target, NO_POINTER elsewhere.
        if (pointer.getContent()) pointer.setFgBitmap(isDropTarget(rx, ry, mods) ? getDragPointer() : KWPointer::NO_POINTER());
        for (size_t i = 0; i < mouseMotionListeners.size(); i++)
            mouseMotionListeners[i]->mouseDragged(this, rx, ry, mods);
    }
}

void KWComponent::fireWheel(int32_t incr) {
    // The size is read at every step, as in the other fire helpers, so listeners may change the
    // list.
    for (size_t i = 0; i < mouseWheelListeners.size(); i++) mouseWheelListeners[i]->mouseWheelMoved(this, incr);
}

}  // namespace zun::gui
