/*
 * Keeps a tree of components, with each container owning its children as shared_ptr in add order,
 * which is also paint order. A layout request set on any container rises to the root; doLayout
 * clears it after laying out the children and then running the manager. paint lays out, draws the
 * container's own background, the children that need it and the border; the root then draws the
 * open popup over them. The root routes input first through the popup and the scroller. A press or
 * release goes only to the topmost child hit, motion and wheel go to every child hit, and keys go
 * to visible children reporting focus. One file-static pointer names the root.
 */
#include "gui/KWContainer.h"

#include <algorithm>
#include <utility>

#include "gui/KWPointer.h"
#include "gui/KWPopupMenu.h"
#include "gui/border/KWBorder.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/event/KWEvent.h"
#include "gui/layout/KWLayoutManager.h"
#include "kestavel/FrameBuffer.h"
#include "tools/Logger.h"

namespace zun::gui {

using event::KWEvent;

namespace {

// The single root shared by every container, kept in a function-local static. The last root
// constructed replaces any earlier one; a destructor clears it only while it still names that
// container.
KWContainer*& rootRef() {
    static KWContainer* root = nullptr;
    return root;
}

// The child array never holds null: such a call is reported and changes nothing.
void refuseNull(const char* operation) {
    // Logs a warning and a stack dump so the caller can be traced; the caller then returns without
    // touching the array.
    zun::tools::Logger::println(std::string("KWContainer::") + operation + "(): a null component is not added",
                                zun::tools::Logger::WARNING);
    zun::tools::Logger::dumpStack();
}

}  // namespace

// Every public form delegates to the three-argument constructor, and only the forms taking a
// screen buffer pass isRoot as true.
KWContainer::KWContainer() : KWContainer(nullptr, false, nullptr) {}

KWContainer::KWContainer(LayoutPtr layout) : KWContainer(nullptr, false, std::move(layout)) {}

KWContainer::KWContainer(ScreenBuffer* screenBuffer) : KWContainer(screenBuffer, true, nullptr) {}

KWContainer::KWContainer(ScreenBuffer* screenBuffer, LayoutPtr layout)
    : KWContainer(screenBuffer, true, std::move(layout)) {}

KWContainer::KWContainer(ScreenBuffer* screenBuffer, bool isRoot, LayoutPtr layout)
    : layoutManager(std::move(layout)) {
    // Containers replace the attribute default colours and get a line border of their own.
    bgColor = 0xFFFFFFFFu;
    fgColor = 0xFFAAAAAAu;
    sb = screenBuffer;
    border = border::KWBorderFactory::createLineBorder(0xFFFF00FFu);
    if (isRoot) {
        // With a plane of 320x240, setBounds differs from the default 16x16, so a layout request
        // is set and the first paint lays the tree out. Without a plane the root keeps 16x16.
        rootRef() = this;
        FrameBuffer* plane = asPlane(screenBuffer);
        if (plane != nullptr) setBounds(0, 0, plane->width, plane->height);
    }
}

KWContainer::~KWContainer() {
    // Only children still pointing here are unlinked, since a child held here may name a different
    // parent.
    for (auto& child : components)
        if (child->getParent() == this) child->setParent(nullptr);
    if (rootRef() == this) rootRef() = nullptr;
}

bool KWContainer::hasFocus() const { return true; }
bool KWContainer::isContainer() const { return true; }

void KWContainer::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Only a real size change requests layout, and a pure move does not. For example,
    // setBounds(10, 10, 100, 50) on a 100x50 container only moves it.
    if (w != width || h != height) setLayoutRequired(true);
    KWComponent::setBounds(x, y, w, h);
}

void KWContainer::setSize(int32_t w, int32_t h) {
    if (w != width || h != height) setLayoutRequired(true);
    KWComponent::setSize(w, h);
}

void KWContainer::setScreenBuffer(ScreenBuffer* screenBuffer) {
    KWComponent::setScreenBuffer(screenBuffer);
    // A child that is a container passes the buffer on, so the whole subtree ends up sharing it.
    for (size_t i = 0; i < components.size(); i++) components[i]->setScreenBuffer(screenBuffer);
}

void KWContainer::repaint() {
    KWComponent::repaint();
    for (size_t i = 0; i < components.size(); i++) components[i]->repaint();
}

std::vector<KWContainer::ComponentPtr>& KWContainer::getComponents() { return components; }

KWContainer::ComponentPtr KWContainer::getComponent(int32_t index) {
    // A negative or too large index gives null instead of failing.
    return index >= 0 && static_cast<size_t>(index) < components.size() ? components[index] : nullptr;
}

void KWContainer::add(ComponentPtr component) {
    if (!component) {
        refuseNull("add");
        return;
    }
    // Screen buffer and parent are set before the child joins the array. The layout request then
    // rises to the root, and repaint marks this subtree, the new child included.
    component->setScreenBuffer(sb);
    component->setParent(this);
    components.push_back(std::move(component));
    setLayoutRequired(true);
    repaint();
}

void KWContainer::setComponentAt(ComponentPtr component, int32_t index) {
    if (!component) {
        refuseNull("setComponentAt");
        return;
    }
    // A bad index is ignored without a report. No repaint is requested, and the replaced child's
    // parent pointer is left as it was.
    if (index < 0 || static_cast<size_t>(index) >= components.size()) return;
    component->setScreenBuffer(sb);
    component->setParent(this);
    components[index] = std::move(component);
    setLayoutRequired(true);
}

void KWContainer::remove(const KWComponent* component) {
    // Compares raw pointers, so only that very object is removed, and only its first occurrence.
    auto found = std::find_if(components.begin(), components.end(),
                              [component](const ComponentPtr& child) { return child.get() == component; });
    bool removed = found != components.end();
    if (removed) components.erase(found);
    // When nothing was removed, a pending request stays and no new one is raised. The subtree is
    // repainted either way.
    setLayoutRequired(removed || layoutRequired);
    repaint();
}

void KWContainer::remove(int32_t index) {
    // An out-of-range index erases nothing, yet layout is still requested.
    if (index >= 0 && static_cast<size_t>(index) < components.size()) components.erase(components.begin() + index);
    setLayoutRequired(true);
}

void KWContainer::removeAll() {
    // Drops this container's references; the children's parent pointers are left as they are.
    components.clear();
    setLayoutRequired(true);
}

bool KWContainer::isLayoutRequired() const { return layoutRequired; }

void KWContainer::setLayoutRequired(bool flag) {
    // Clearing stays local, while a request walks parent by parent. For example, a request three
    // levels down sets the flag on each of the three ancestors, so the root's doLayout sees it.
    layoutRequired = flag;
    if (flag && parent != nullptr) parent->setLayoutRequired(true);
}

void KWContainer::setLayoutManager(LayoutPtr layout) { layoutManager = std::move(layout); }
KWContainer::LayoutPtr KWContainer::getLayoutManager() const { return layoutManager; }

// Without a layout manager the container's own size is its layout extent.
int32_t KWContainer::getLayoutWidth() const { return layoutManager ? layoutManager->getWidth() : width; }
int32_t KWContainer::getLayoutHeight() const { return layoutManager ? layoutManager->getHeight() : height; }

void KWContainer::doLayout() {
    // Children go first, so nested containers settle their own layout before this manager places
    // them. The flag is cleared only after the manager has run.
    if (!layoutRequired) return;
    for (size_t i = 0; i < components.size(); i++) components[i]->doLayout();
    if (layoutManager) layoutManager->doLayout(*this);
    layoutRequired = false;
}

void KWContainer::paint(FrameBuffer& fb) {
    // Makes fb the plane for components without a screen buffer for this whole paint. Layout runs
    // first so that children are painted at their new bounds.
    PlaneScope scope(&fb);
    doLayout();
    KWComponent::paint(fb);
    drawChildren(fb);
    // Children's paints may have narrowed the clip, so it is reset to this container before its
    // border is drawn.
    fb.setClipRect(*this);
    if (border) border->paint(fb, getAbsX(), getAbsY(), width, height);
    // The popup is drawn last so it lies over every child. The root clears its own repaint flag
    // here because no parent calls repaintDone on it.
    if (isRoot()) {
        if (KWPopupMenu* popup = KWPopupMenu::getCurrentMenu()) popup->paint(fb);
        doRepaint = false;
    }
}

void KWContainer::drawChildren(FrameBuffer& fb) {
    PlaneScope scope(&fb);
    for (size_t i = 0; i < components.size(); i++) {
        // Hold the child: its paint may change this array.
        ComponentPtr child = components[i];
        // A leaf without a pending repaint is skipped, but a container is always entered so that
        // its descendants' flags are checked.
        if (!child->isVisible()) continue;
        if (!child->isContainer() && !child->isRepaintRequired()) continue;
        child->paint(fb);
        // The parent draws each painted child's border after its content, then clears the child's
        // repaint flag.
        if (BorderPtr childBorder = child->getBorder())
            childBorder->paint(fb, child->getAbsX(), child->getAbsY(), child->getWidth(), child->getHeight());
        child->repaintDone();
    }
}

std::optional<std::string> KWContainer::getToolTip(int32_t x, int32_t y) const {
    if (!isVisible() || components.empty()) return std::nullopt;
    // Walks from the last child, which is painted on top, so the topmost hit wins. Siblings below
    // it are never asked, even if the hit child has no tooltip.
    for (size_t i = components.size(); i-- > 0;) {
        const ComponentPtr& child = components[i];
        if (!child->isVisible() || !child->isEnabled() || !child->isPointInside(x, y)) continue;
        if (child->isContainer()) {
            // The cast relies on isContainer() being true only for containers. A container whose
            // subtree yields nothing falls back to its own tooltip.
            std::optional<std::string> found = static_cast<const KWContainer&>(*child).getToolTip(x, y);
            if (found) return found;
        }
        return child->getToolTip();
    }
    return std::nullopt;
}

bool KWContainer::isRoot() const { return rootRef() == this; }

KWContainer* KWContainer::getRoot() { return rootRef(); }

void KWContainer::resetForTests() {
    // Forgets the root before the component-wide state.
    rootRef() = nullptr;
    KWComponent::resetForTests();
}

void KWContainer::processKeyEvent(int32_t id, int32_t keyCode, uint16_t ch) {
    if (!isVisible()) return;
    // The container's own listeners hear the key first. Because containers always report focus, a
    // key then passes down every container to the focused leaf.
    KWComponent::processKeyEvent(id, keyCode, ch);
    // The count is read at every step: a listener may remove children.
    for (size_t i = 0; i < components.size(); i++) {
        ComponentPtr child = components[i];
        if (child->hasFocus() && child->isVisible()) child->processKeyEvent(id, keyCode, ch);
    }
}

void KWContainer::processMouseEvent(int32_t id, int32_t x, int32_t y, int32_t mods) {
    if (!isVisible()) return;
    if (isRoot()) {
        // A scroller drag always ends, wherever the button is released.
        KWComponent* owner = getFocusOwner();
        // The focused scroller gets the release before any hit test, unless the pointer carries
        // dragged content.
        if (owner != nullptr && owner->isScrollButton() && id == KWEvent::MOUSE_RELEASED && !KWPointer::getInstance()->getContent())
            owner->processMouseEvent(id, x, y, mods);
        // An open popup takes every press and release; outside it only closes.
        if (KWPopupMenu* popup = KWPopupMenu::getCurrentMenu()) {
            if (popup->isPointInside(x, y))
                popup->processMouseEvent(id, x, y, mods);
            else
                KWPopupMenu::close();
            return;
        }
    }
    // Topmost first; hidden and disabled children let the event through.
    for (size_t i = components.size(); i-- > 0;) {
        if (!hasChild(i)) continue;
        ComponentPtr child = components[i];
        if (!child->isVisible() || !child->isEnabled() || !child->isPointInside(x, y)) continue;
        // A press on a focusable child moves the focus there with notification. An old owner that
        // draws a cursor is marked for repaint first, so its cursor gets erased.
        if (id == KWEvent::MOUSE_PRESSED && child->isFocusable()) {
            KWComponent* owner = getFocusOwner();
            if (owner != nullptr && owner->hasCursor()) owner->repaint();
            setFocusOwner(child.get());
        }
        child->processMouseEvent(id, x, y, mods);
        break;
    }
    // The container's own listeners run after the child's, for every event that got past the
    // popup.
    KWComponent::processMouseEvent(id, x, y, mods);
}

void KWContainer::processMouseMotionEvent(int32_t id, int32_t x, int32_t y, int32_t mods) {
    if (!isVisible()) return;
    KWComponent::processMouseMotionEvent(id, x, y, mods);
    if (isRoot()) {
        // Only the root tracks the pointer. While a popup is open, children see no motion and
        // their mouse-over flags stay unchanged.
        KWPointer::getInstance()->setPos(x, y);
        if (KWPopupMenu* popup = KWPopupMenu::getCurrentMenu()) {
            popup->processMouseMotionEvent(id, x, y, mods);
            return;
        }
    }
    // Unlike presses, motion goes to every visible child under the point in add order. Each
    // child's mouse-over flag is updated, so leaving a child clears it.
    for (size_t i = 0; i < components.size(); i++) {
        ComponentPtr child = components[i];
        if (!child->isVisible()) continue;
        bool inside = child->isPointInside(x, y);
        KWComponent* owner = getFocusOwner();
        // While the scroller holds the focus a drag goes down the focused path.
        bool deliver = id == KWEvent::MOUSE_DRAGGED && owner != nullptr && owner->isScrollButton()
                           ? child->hasFocus()
                           : inside;
        if (deliver) child->processMouseMotionEvent(id, x, y, mods);
        child->setMouseOver(inside);
    }
}

void KWContainer::processMouseWheelEvent(int32_t incr, int32_t x, int32_t y) {
    if (!isVisible()) return;
    if (isRoot()) {
        if (KWPopupMenu* popup = KWPopupMenu::getCurrentMenu()) {
            popup->processMouseWheelEvent(incr, x, y);
            return;
        }
    }
    // Every visible, enabled child under the point gets the wheel, not only the topmost; the
    // container's own listeners follow.
    for (size_t i = 0; i < components.size(); i++) {
        ComponentPtr child = components[i];
        if (child->isVisible() && child->isEnabled() && child->isPointInside(x, y))
            child->processMouseWheelEvent(incr, x, y);
    }
    KWComponent::processMouseWheelEvent(incr, x, y);
}

}  // namespace zun::gui
