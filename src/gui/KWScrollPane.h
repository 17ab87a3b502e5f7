#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWMouseWheelListener.h"

namespace zun::gui {

class KWScrollBar;

// Shows a large container through a smaller view, with a horizontal and a
// vertical scroll bar whose visibility follows a policy. A bar that changes
// moves the container; the wheel scrolls vertically.
class KWScrollPane : public KWContainer, public event::KWActionListener, public event::KWMouseWheelListener {
public:
    static constexpr int32_t ALWAYS = 0;
    static constexpr int32_t AS_NEEDED = 1;
    static constexpr int32_t NEVER = 2;

    // Both bars AS_NEEDED.
    explicit KWScrollPane(std::shared_ptr<KWContainer> container);
    KWScrollPane(std::shared_ptr<KWContainer> container, int32_t hPolicy, int32_t vPolicy);

    // ---- Overridden operations ---------------------------------------------

    // A new size asks for the content to be measured again.
    void setSize(int32_t w, int32_t h) override;
    // As setSize: a new size asks for the content to be measured again, so the
    // bars always fit the pane.
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override;
    // Only when the content asks for layout: lays it out, gives it its layout
    // height and updates the bars.
    void doLayout() override;

    // ---- New virtual operations --------------------------------------------

    // The horizontal bar moves the content sideways, the vertical one up and down.
    void actionPerformed(event::KWActionEvent& event) override;
    // One unit increment of the vertical bar per step, while that bar is shown.
    void mouseWheelMoved(KWComponent* source, int32_t incr) override;
    virtual const std::shared_ptr<KWScrollBar>& getVerticalScrollBar() const;
    virtual const std::shared_ptr<KWScrollBar>& getHorizontalScrollBar() const;

    // The container shown from now on; its layout is requested.
    void setContainer(std::shared_ptr<KWContainer> container);
    const std::shared_ptr<KWContainer>& getContainer() const { return container; }
    const std::shared_ptr<KWContainer>& getView() const { return view; }
    // Shows the bars the policies and the content's size ask for, fits the view
    // beside them and puts both bars and the content back to the start.
    void updateScrollBars();

protected:
    std::shared_ptr<KWContainer> container;
    std::shared_ptr<KWContainer> view;
    std::shared_ptr<KWScrollBar> hBar;
    std::shared_ptr<KWScrollBar> vBar;
    int32_t hsbPolicy = AS_NEEDED;
    int32_t vsbPolicy = AS_NEEDED;
};

}  // namespace zun::gui
