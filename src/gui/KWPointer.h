#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "gui/KWButton.h"
#include "gui/KWComponent.h"
#include "gui/KWRect.h"
#include "gui/KWTimer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {

class KWLabel;

// The mouse pointer: a singleton component outside the tree that follows the
// mouse (its origin, the hot spot being the picture's top-left corner), shows
// its picture (the foreground bitmap), carries the dragged object or button
// with its picture (the background bitmap) and shows the tooltip label below
// the picture once the pointer has rested TOOLTIP_DELAY ms. The screen buffer
// saves getBounds(), paints the pointer, presents and restores.
class KWPointer : public KWComponent, public event::KWActionListener {
public:
    static constexpr int64_t TOOLTIP_DELAY = 1000;

    // The theme's pointer folder: IOConstants::GUI_THEME_PATH + "pointers" + separator.
    static std::string POINTER_PATH();
    // The pictures, loaded converted when the class is first used; a file that
    // cannot be loaded gives no picture (null).
    static const BitmapPtr& DEFAULT_POINTER();
    static const BitmapPtr& MOVE_POINTER();
    static const BitmapPtr& NO_POINTER();
    static const BitmapPtr& GRAB_POINTER();
    static const BitmapPtr& ATTACK_POINTER();

    // The singleton, made on first use with DEFAULT_POINTER.
    static const std::shared_ptr<KWPointer>& getInstance();
    // Forgets the singleton and the pictures (tests only).
    static void resetForTests();

    ~KWPointer() override;

    // Moves the pointer, hides the tooltip and restarts the tooltip wait.
    void setPos(int32_t x, int32_t y) override;
    // The tooltip timer fired: asks the root for the tooltip under the pointer
    // and shows it; the pointer then stops listening until the next move.
    void actionPerformed(event::KWActionEvent& event) override;
    // Sizes the tooltip label for its text and places it below the pointer
    // picture at (x, y), pushed back onto the screen at the right and bottom.
    void setToolTipSize(int32_t x, int32_t y);
    // Replaces the tooltip label and gives it the root's screen buffer.
    void setToolTipLabel(std::shared_ptr<KWLabel> label);
    const std::shared_ptr<KWLabel>& getToolTipLabel() const;

    // Starts dragging an object (isContentButton cleared); null ends the drag
    // and removes the dragged picture.
    void setContentObject(std::shared_ptr<void> object);
    // Starts dragging a button (isContentButton set); null ends the drag,
    // removes the dragged picture and clears isContentButton.
    void setContentButton(std::shared_ptr<KWButton> button);
    // The button form for buttons (by static type), the object form otherwise.
    template <typename T>
    void setContent(std::shared_ptr<T> content);
    // No content: the button form with none.
    void setContent(std::nullptr_t);
    // The dragged object or button, null when no drag is in progress.
    std::shared_ptr<void> getContent() const;
    // The dragged button while isContentButton(), else null.
    std::shared_ptr<KWButton> getContentButton() const;
    bool isContentButton() const;
    // No content, no dragged picture, picture DEFAULT_POINTER.
    void clear();

    // The screen rectangle the pointer paints over: its pictures, a dragged
    // button's look and the tooltip label. Reused between calls.
    const KWRect& getBounds();
    // Dragged content, the picture at the hot spot, then the tooltip label;
    // every blit at alpha 255, under the clip rectangle set by the caller.
    void paint(FrameBuffer& fb) override;

private:
    KWPointer();

    std::shared_ptr<void> content;
    std::shared_ptr<KWButton> contentButton;
    bool contentIsButton = false;
    KWRect bounds;
    KWTimer tooltipTimer;
    std::shared_ptr<KWLabel> toolTipLabel;
    // Whether the pointer is registered with tooltipTimer.
    bool waitingForToolTip = false;
};

template <typename T>
void KWPointer::setContent(std::shared_ptr<T> value) {
    if constexpr (std::is_convertible_v<T*, KWButton*>)
        setContentButton(std::move(value));
    else
        setContentObject(std::move(value));
}

}  // namespace zun::gui
