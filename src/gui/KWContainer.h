#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/KWComponent.h"

namespace zun::gui::layout {
class KWLayoutManager;
}

namespace zun::gui {

// A component with children: owns them (add order is paint order), lays them
// out through its layout manager when asked, paints them, routes input to them
// and finds tooltips among them. The container made on a screen buffer is the
// root of the tree.
class KWContainer : public KWComponent {
public:
    using ComponentPtr = std::shared_ptr<KWComponent>;
    using LayoutPtr = std::shared_ptr<layout::KWLayoutManager>;

    KWContainer();
    explicit KWContainer(LayoutPtr layoutManager);
    // The forms with a screen buffer make the root, covering the whole plane.
    explicit KWContainer(ScreenBuffer* screenBuffer);
    KWContainer(ScreenBuffer* screenBuffer, LayoutPtr layoutManager);
    KWContainer(ScreenBuffer* screenBuffer, bool isRoot, LayoutPtr layoutManager);
    // Unlinks the children it still holds and, for the root, the root itself.
    ~KWContainer() override;

    // ---- Overridden operations ---------------------------------------------

    // doLayout, own background, children, own border (and, for the root, the
    // open popup menu over everything).
    void paint(FrameBuffer& fb) override;
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void setSize(int32_t w, int32_t h) override;
    // Every container counts as focused, so key presses pass through it.
    bool hasFocus() const override;
    // Also gives the screen buffer to every descendant.
    void setScreenBuffer(ScreenBuffer* sb) override;
    // Marks the whole subtree.
    void repaint() override;
    void processKeyEvent(int32_t id, int32_t keyCode, uint16_t ch) override;
    void processMouseEvent(int32_t id, int32_t x, int32_t y, int32_t mods) override;
    void processMouseMotionEvent(int32_t id, int32_t x, int32_t y, int32_t mods) override;
    void processMouseWheelEvent(int32_t incr, int32_t x, int32_t y) override;
    // Only when requested: the children's layouts, then the layout manager.
    void doLayout() override;
    bool isContainer() const override;

    // ---- New virtual operations --------------------------------------------

    // The child array itself.
    virtual std::vector<ComponentPtr>& getComponents();
    virtual ComponentPtr getComponent(int32_t index);
    virtual void add(ComponentPtr component);
    // Removes the first occurrence; the removed child keeps its parent and
    // screen buffer references.
    virtual void remove(const KWComponent* component);
    void remove(const ComponentPtr& component) { remove(component.get()); }
    virtual void setComponentAt(ComponentPtr component, int32_t index);
    virtual void remove(int32_t index);
    virtual void removeAll();
    virtual bool isLayoutRequired() const;
    // A request (true) rises to the root.
    virtual void setLayoutRequired(bool flag);
    virtual void drawChildren(FrameBuffer& fb);
    // The extent of the layout manager's last layout, or the own size without one.
    virtual int32_t getLayoutWidth() const;
    virtual int32_t getLayoutHeight() const;
    // The tooltip of the topmost visible, enabled child under the absolute
    // point (asking child containers first); none when nothing is hit.
    virtual std::optional<std::string> getToolTip(int32_t x, int32_t y) const;
    using KWComponent::getToolTip;

    virtual void setLayoutManager(LayoutPtr layoutManager);
    virtual LayoutPtr getLayoutManager() const;

    // ---- Non-virtual -------------------------------------------------------

    bool isRoot() const;
    static KWContainer* getRoot();
    // Forgets the root, then the class-wide state of every component (tests only).
    static void resetForTests();

protected:
    bool layoutRequired = false;
    LayoutPtr layoutManager;
    std::vector<ComponentPtr> components;

private:
    // Whether the child at the index exists (listeners may shrink the array).
    bool hasChild(size_t index) const { return index < components.size(); }
};

}  // namespace zun::gui
