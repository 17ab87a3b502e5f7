#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/KWAccelerator.h"
#include "gui/KWComponentAttributes.h"
#include "gui/KWPoint.h"

namespace zun::kestavel {
class FrameBuffer;
class ScreenBuffer;
}  // namespace zun::kestavel

namespace zun::gui::border {
class KWBorder;
}

namespace zun::gui::event {
class KWActionEvent;
class KWActionListener;
class KWKeyListener;
class KWMouseListener;
class KWMouseMotionListener;
class KWMouseWheelListener;
}  // namespace zun::gui::event

namespace zun::gui {

class KWContainer;
class KWFont;
class KWTimer;

// A node of the retained widget tree: geometry relative to its parent,
// visibility, the repaint flag, listener lists, tooltip, border and font, and
// the toolkit-wide state (focus owner, timer list, accelerator registry).
// Components are held by std::shared_ptr in their containers; parent,
// screen-buffer and listener links are plain pointers and not owned.
class KWComponent : public KWComponentAttributes {
public:
    using FrameBuffer = zun::kestavel::FrameBuffer;
    using ScreenBuffer = zun::kestavel::ScreenBuffer;
    using FontPtr = std::shared_ptr<KWFont>;
    using BorderPtr = std::shared_ptr<border::KWBorder>;

    // Cursor blink delay in milliseconds.
    static constexpr int32_t DELAY_DEFAULT = 500;

    KWComponent();
    explicit KWComponent(BitmapPtr bgBitmap);
    KWComponent(BitmapPtr bgBitmap, BitmapPtr fgBitmap);
    // Gives up the focus and class-wide references to this component.
    ~KWComponent() override;
    KWComponent(const KWComponent&) = delete;
    KWComponent& operator=(const KWComponent&) = delete;

    // ---- Virtual operations ------------------------------------------------

    // True only for the scroller of a scroll bar.
    virtual bool isScrollButton() const;
    // Clips fb to the visible rectangle, then clearBackground().
    virtual void paint(FrameBuffer& fb);
    // clearBackground(getBgBitmap(), getBgColor()).
    virtual void clearBackground();
    // Only while the repaint flag is set: tiles the bitmap over the component,
    // or fills it with the colour without one. Draws into the screen buffer, or
    // into the plane being painted when the component has none.
    virtual void clearBackground(const BitmapPtr& bitmap, uint32_t color);
    virtual bool isEnabled() const;
    virtual bool isRepaintRequired() const;
    virtual void repaintDone();
    // The font set, or KWFont::DEFAULT when none was set.
    virtual FontPtr getFont() const;
    virtual void setFont(FontPtr font);
    // Whether the content the pointer carries may be dropped at (x, y) (relative).
    virtual bool isDropTarget(int32_t x, int32_t y, int32_t mods);
    // The pointer picture shown while a drag moves over an accepting target.
    virtual BitmapPtr getDragPointer();
    virtual void setParent(KWContainer* parent);
    // The container this component was last added to (kept after removal), or null.
    KWContainer* getParent() const { return parent; }
    virtual void setPos(int32_t x, int32_t y);
    virtual void setBounds(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void setSize(int32_t w, int32_t h);
    // Absolute position: the origin plus the parent's absolute position.
    virtual int32_t getAbsX() const;
    virtual int32_t getAbsY() const;
    // Visible rectangle, cut by every ancestor; right and bottom exclusive.
    virtual int32_t getMinX() const;
    virtual int32_t getMinY() const;
    virtual int32_t getMaxX() const;
    virtual int32_t getMaxY() const;
    virtual int32_t getX() const;
    virtual int32_t getY() const;
    virtual int32_t getWidth() const;
    virtual int32_t getHeight() const;
    // Makes this component the focus owner without notification.
    virtual void getFocus();
    virtual bool hasFocus() const;
    // A change sets the repaint flag and requests layout of the parent.
    virtual void setVisible(bool flag);
    virtual bool isVisible() const;
    virtual void setScreenBuffer(ScreenBuffer* sb);
    virtual ScreenBuffer* getScreenBuffer() const;
    virtual void repaint();
    // Duplicates are kept; a null mouse listener is refused and reported.
    virtual void addMouseListener(event::KWMouseListener* listener);
    // Removes the first registration of that very listener.
    virtual void removeMouseListener(event::KWMouseListener* listener);
    virtual void addMouseMotionListener(event::KWMouseMotionListener* listener);
    virtual void addMouseWheelListener(event::KWMouseWheelListener* listener);
    virtual void addKeyListener(event::KWKeyListener* listener);
    // Routing of input through the tree; coordinates are absolute.
    virtual void processKeyEvent(int32_t id, int32_t keyCode, uint16_t ch);
    virtual void processMouseEvent(int32_t id, int32_t x, int32_t y, int32_t mods);
    virtual void processMouseMotionEvent(int32_t id, int32_t x, int32_t y, int32_t mods);
    virtual void processMouseWheelEvent(int32_t incr, int32_t x, int32_t y);
    virtual bool isPopupMenu() const;
    virtual bool isFocusable() const;
    virtual bool isMouseOver() const;
    virtual void setMouseOver(bool flag);
    virtual int32_t getCursorDelay() const;
    virtual bool hasCursor() const;
    virtual void drawCursor(FrameBuffer& fb);
    // Absolute coordinates; not clipped by the ancestors.
    virtual bool isPointInside(int32_t x, int32_t y) const;
    virtual void setBorder(BorderPtr border);
    virtual BorderPtr getBorder() const;
    virtual void doLayout();
    virtual bool isContainer() const;
    virtual void setToolTip(std::optional<std::string> toolTip);
    virtual std::optional<std::string> getToolTip() const;

    // Called on the focus owner when setFocusOwner with notification hands the
    // focus to another component; the text input field fires its action here
    // when it is asked to on a focus change.
    virtual void focusChanged();

    // ---- Class-wide operations ---------------------------------------------

    // setFocusOwner(component, true).
    static void setFocusOwner(KWComponent* component);
    // With notify, the old owner (if any, and not the new one) is told first.
    static void setFocusOwner(KWComponent* component, bool notify);
    static KWComponent* getFocusOwner();

    // Every timer ever created, in creation order.
    static std::vector<KWTimer*>& getTimerQueue();
    static void addTimer(KWTimer* timer);
    // Drops a timer from the list; for the timer's destructor only.
    static void removeTimer(KWTimer* timer);
    // Reads the clock once and triggers every timer of the list (KWTimer.cpp).
    static void processTimerEvent();

    // Replaces any earlier accelerator of the key.
    static void registerAccelerator(int32_t keyCode, event::KWActionEvent* actionEvent,
                                    const std::vector<event::KWActionListener*>* listeners);
    static void removeAccelerator(int32_t keyCode);
    // The accelerator of the key, or null.
    static KWAccelerator* getAcclerator(int32_t keyCode);

    // Forgets the focus owner, the accelerators and the timer list (tests only).
    static void resetForTests();

protected:
    // The plane the background goes to: the screen buffer, else the plane of
    // the paint pass in progress (null outside one).
    FrameBuffer* getPaintPlane() const;
    // Makes fb the plane of the paint pass for its lifetime, then restores the
    // previous one, so that no plane is remembered once painting is over.
    class PlaneScope {
    public:
        explicit PlaneScope(FrameBuffer* fb);
        ~PlaneScope();
        PlaneScope(const PlaneScope&) = delete;
        PlaneScope& operator=(const PlaneScope&) = delete;

    private:
        FrameBuffer* previous;
    };
    // The screen buffer seen as a plane (null when there is none).
    static FrameBuffer* asPlane(ScreenBuffer* sb);

    // The component's own listeners, as its process* operations call them; each
    // list's size is read at every step, so listeners may change it.
    void firePressedOrReleased(int32_t id, int32_t x, int32_t y, int32_t mods);
    void fireKeyPressed(int32_t keyCode, uint16_t ch);
    void fireMotion(int32_t id, int32_t x, int32_t y, int32_t mods);
    void fireWheel(int32_t incr);

    int32_t width = 16;
    int32_t height = 16;
    KWPoint origin;
    // Null means KWFont::DEFAULT, looked up when first asked for.
    FontPtr font;
    BorderPtr border;
    KWContainer* parent = nullptr;
    bool visible = true;
    bool mouseOver = false;
    ScreenBuffer* sb = nullptr;
    std::vector<event::KWKeyListener*> keyListeners;
    std::vector<event::KWMouseListener*> mouseListeners;
    std::vector<event::KWMouseMotionListener*> mouseMotionListeners;
    std::vector<event::KWMouseWheelListener*> mouseWheelListeners;
    bool doRepaint = false;
    std::optional<std::string> toolTip;
};

}  // namespace zun::gui
