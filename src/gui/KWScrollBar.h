#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/KWContainer.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWMouseListener.h"
#include "gui/event/KWMouseMotionListener.h"

namespace zun::gui {

class KWButton;
class KWScrollButton;

// A scroll bar: two arrow buttons, a track with a tiled background and a
// draggable scroller on the track. It keeps an integer value in [min, max],
// places the scroller to match and tells its action listeners whenever the
// value changes. The bar listens to its arrows and to the track; positions
// along the track are relative to the track.
class KWScrollBar : public KWContainer,
                    public event::KWActionListener,
                    public event::KWMouseMotionListener,
                    public event::KWMouseListener {
public:
    static constexpr int32_t HORIZONTAL = 0;
    static constexpr int32_t VERTICAL = 1;

    // The theme's scroll bar folder: IOConstants::GUI_THEME_PATH + "scrollbar" + separator.
    static std::string SCROLLBAR_PATH();
    // The bar images, all loaded (converted to the display) when the class is
    // first used. A missing image ends the process with an ERROR line naming the
    // file and exit code -1: the bars cannot be laid out without them.
    static const BitmapPtr& VER_SCROLLER();
    static const BitmapPtr& UP();
    static const BitmapPtr& DOWN();
    static const BitmapPtr& HOR_SCROLLER();
    static const BitmapPtr& LEFT();
    static const BitmapPtr& RIGHT();
    static const BitmapPtr& VER_BACK();
    static const BitmapPtr& HOR_BACK();
    // A further image of the scroll bar folder, loaded converted; a missing file
    // ends the process as above.
    static BitmapPtr readScrollBarImage(const std::string& file);
    // Frees the images; the next use loads them again (tests only).
    static void resetForTests();

    // A horizontal bar.
    KWScrollBar();
    explicit KWScrollBar(int32_t direction);
    // The range and value as given, the maximum raised to the minimum and the
    // value brought into the range. Nothing is sized until setSize(length).
    KWScrollBar(int32_t direction, int32_t min, int32_t max, int32_t value);

    // ---- New virtual operations --------------------------------------------

    // Changes the scroller's image and sizes the bar again with its current
    // track travel as the length (callers set the real length afterwards).
    virtual void setScrollerBitmap(BitmapPtr image);
    virtual int32_t getScrollerWidth() const;
    virtual int32_t getScrollerHeight() const;
    virtual void addActionListener(event::KWActionListener* listener);
    // setPos(x, y), then setSize(length).
    virtual void setBounds(int32_t x, int32_t y, int32_t length);
    using KWContainer::setBounds;
    // Lays out arrows, track and scroller along a bar of that length, as thick
    // as the scroller, and computes the track travel.
    virtual void setSize(int32_t length);
    using KWContainer::setSize;
    virtual int32_t getMin() const;
    // The minimum becomes the smaller of m and the maximum; the value is raised
    // to it when below. Neither moves the scroller nor notifies.
    virtual void setMin(int32_t m);
    virtual int32_t getMax() const;
    // The maximum becomes the larger of m and the minimum; the value is lowered
    // to it when above.
    virtual void setMax(int32_t m);
    virtual int32_t getValue() const;
    // setValue(v, true).
    virtual void setValue(int32_t v);
    // Clamps v into the range, moves the scroller to match and, when the value
    // changed and notify is set, tells every action listener. A bar too short
    // for its arrows and scroller keeps its value at the minimum.
    virtual void setValue(int32_t v, bool notify);
    virtual int32_t getUnitIncrement() const;
    virtual void setUnitIncrement(int32_t increment);
    virtual int32_t getBlockIncrement() const;
    virtual void setBlockIncrement(int32_t increment);
    // The arrows: one unit increment down or up.
    void actionPerformed(event::KWActionEvent& event) override;
    // A press on the track before or after the scroller: one block increment.
    void mousePressed(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseMoved(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // While the scroller is pressed it follows the pointer along the track and
    // the value snaps to the nearest integer of the range.
    void mouseDragged(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

    // ---- Parts and state ---------------------------------------------------

    int32_t getDirection() const { return direction; }
    // The scroller's offset along the track.
    int32_t getPos() const { return pos; }
    // The track travel: bar length minus both arrows minus the scroller.
    int32_t getTravel() const { return size; }
    const std::shared_ptr<KWButton>& getLessButton() const { return less; }
    const std::shared_ptr<KWButton>& getMoreButton() const { return more; }
    const std::shared_ptr<KWScrollButton>& getScroller() const { return scroller; }
    const std::shared_ptr<KWContainer>& getTrack() const { return scrollBarPanel; }

protected:
    // Puts the scroller at p, repaints, and takes the value v (telling the
    // listeners when notify is set and it changed).
    void updatePanel(int32_t v, int32_t p, bool notify);
    bool isVertical() const { return direction == VERTICAL; }

    int32_t direction = HORIZONTAL;
    int32_t pos = 0;
    int32_t size = 0;
    int32_t unitIncrement = 1;
    int32_t blockIncrement = 1;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    int32_t value = 0;
    std::shared_ptr<KWButton> less;
    std::shared_ptr<KWButton> more;
    std::shared_ptr<KWScrollButton> scroller;
    std::shared_ptr<KWContainer> scrollBarPanel;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t startPos = 0;
    std::vector<event::KWActionListener*> actionListeners;
    event::KWActionEvent ae{this};
};

}  // namespace zun::gui
