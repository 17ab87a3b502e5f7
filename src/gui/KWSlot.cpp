/*
 * Implements a slot holding one content, either a plain object or a working button, which moves
 * between slots through the pointer singleton. A drag out hands the content to the pointer and,
 * for an object, remembers its text form in a single shared record. A left release on a slot while
 * the pointer carries something either stores the carried content with its text form or refuses
 * it, fires the action event and then empties the pointer. dndEvent says which of the three cases
 * happened last, for listeners to read. Other presses and releases go to an enabled button
 * content.
 */
#include "gui/KWSlot.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "gui/event/KWEvent.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"

namespace zun::gui {

using event::KWEvent;

namespace {

// What the last drag out of a slot put into the pointer, with its text form,
// so that the slot it is dropped on can still tell what it holds.
struct DraggedObject {
    // Weak, so the record never keeps a dragged object alive; a drop matches it by locking and
    // comparing with the carried object.
    std::weak_ptr<void> object;
    KWSlot::TextForm text;
};

// One record, created on first use and shared by all slots; each object drag overwrites the one
// before.
DraggedObject& lastDragged() {
    static DraggedObject dragged;
    return dragged;
}

}  // namespace

KWSlot::KWSlot() : KWSlot(false) {}

// The slot listens to its own motion events so that drags reach mouseDragged.
KWSlot::KWSlot(bool keep) : keepContent(keep) { addMouseMotionListener(this); }

void KWSlot::paint(FrameBuffer& fb) {
    PlaneScope scope(&fb);
    // Clipped to the slot so the picture and text cannot spill over its neighbours.
    fb.setClipRect(*this);
    clearBackground();
    int32_t x = getAbsX();
    int32_t y = getAbsY();
    BitmapPtr picture = getFgBitmap();
    // An empty slot shows only its picture, if any, and no text.
    if (!content) {
        if (picture) fb.blitBitmap(x, y, *picture, 255);
        return;
    }
    // Neither text nor picture: the content's text form is drawn, for an untyped object "object@"
    // followed by its hex address.
    if (!text && !picture) {
        fb.drawString(*getFont(), getContentText(), x, y, getFgColor());
        return;
    }
    if (picture) {
        if (contentIsButton && contentButton) {
            const KWButton& button = *contentButton;
            if (BitmapPtr look = button.getBgBitmap()) fb.blitBitmap(x, y, *look, 255);
            // A pressed button content is drawn one pixel right and down.
            int32_t shift = button.isPressed() ? 1 : 0;
            fb.blitBitmap(x + button.getXOffset(*picture) + shift, y + button.getYOffset(*picture) + shift, *picture,
                          255);
            // The veil covers the button's own width and height, not necessarily the slot's.
            if (!button.isEnabled()) fb.fillRect(x, y, button.getWidth(), button.getHeight(), FG_DISABLED);
        } else {
            fb.blitBitmap(x, y, *picture, 255);
        }
    }
    // The slot's own text is drawn last, over the picture.
    if (text) fb.drawString(*getFont(), *text, x + getTextXOffset(), y + getTextYOffset(), getFgColor());
}

// Position and modifiers play no part; only the overwritable flag and emptiness decide.
bool KWSlot::isDropTarget(int32_t, int32_t, int32_t) { return isOverwritable || !content; }

void KWSlot::mousePressed(KWComponent* source, int32_t x, int32_t y, int32_t mods) {
    // Only the button content is pressed; the slot's own state is left alone.
    if (contentIsButton && contentButton && contentButton->isEnabled()) contentButton->mousePressed(source, x, y, mods);
}

void KWSlot::mouseReleased(KWComponent* source, int32_t x, int32_t y, int32_t mods) {
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    // Without the left button or without a carried content, the release is not a drop and is
    // forwarded below.
    if ((mods & KWEvent::LEFT_BUTTON_MASK) != 0 && pointer->getContent()) {
        if (isDropTarget(x, y, mods)) {
            dndEvent = DROP_EVENT;
            ContentPtr carried = pointer->getContent();
            TextForm carriedText;
            // A carried button gives its text form from its type; an object only gets one if it is
            // the very object last dragged, otherwise the text form stays empty and getContentText
            // falls back to type and address.
            if (std::shared_ptr<KWButton> button = pointer->getContentButton())
                carriedText = textFormOf(button);
            else if (lastDragged().object.lock() == carried)
                carriedText = lastDragged().text;
            // A carried button, too, is taken as a plain object.
            setContentObject(carried);
            // The text form is kept only if setContentObject, which may be overridden, really
            // stored the carried object as an object.
            if (!contentIsButton && content == carried) contentText = std::move(carriedText);
            repaint();
        } else {
            dndEvent = DROP_FAILURE;
        }
        // Fired before the pointer is emptied, so listeners can still read what was carried.
        triggerActionEvent();
        // The drag ends here whatever the listeners did.
        pointer->setContent(nullptr);
        return;
    }
    // A release that is no drop reaches the button content only while it is enabled.
    if (contentIsButton && contentButton && contentButton->isEnabled())
        contentButton->mouseReleased(source, x, y, mods);
}

void KWSlot::setOverwritable(bool flag) { isOverwritable = flag; }

void KWSlot::setContentObject(ContentPtr object) {
    content = std::move(object);
    contentButton.reset();
    contentIsButton = false;
    // Every content change clears the text form; callers that know the type set it afterwards.
    contentText = nullptr;
}

void KWSlot::setContentButton(std::shared_ptr<KWButton> button) {
    // The same button is held both as untyped content and as a button.
    content = button;
    contentButton = std::move(button);
    contentIsButton = true;
    contentText = nullptr;
}

void KWSlot::setContent(std::nullptr_t) { setContentObject(nullptr); }

KWSlot::ContentPtr KWSlot::getContent() const { return content; }

std::shared_ptr<KWButton> KWSlot::getContentButton() const { return contentIsButton ? contentButton : nullptr; }

bool KWSlot::isContentButton() const { return contentIsButton; }

int32_t KWSlot::getDndEvent() const { return dndEvent; }

int32_t KWSlot::getTextXOffset() const { return text ? getXOffset(*text) : 0; }

int32_t KWSlot::getTextYOffset() const { return text ? getYOffset(*text) : 0; }

void KWSlot::mouseMoved(KWComponent*, int32_t, int32_t, int32_t) {}

void KWSlot::mouseDragged(KWComponent*, int32_t, int32_t, int32_t mods) {
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    // Once the pointer carries something, later drag events return here, so a drag starts only
    // once.
    if (!isDragSource() || (mods & KWEvent::LEFT_BUTTON_MASK) == 0 || !content || pointer->getContent()) return;
    // Held here: the slot may let go of its content below.
    ContentPtr dragged = content;
    std::shared_ptr<KWButton> button = contentIsButton ? contentButton : nullptr;
    if (button) {
        // No record is kept for a button, because a drop derives its text form from the button
        // itself.
        pointer->setContentButton(button);
    } else {
        pointer->setContentObject(dragged);
        lastDragged() = DraggedObject{dragged, contentText};
    }
    pointer->setFgBitmap(KWPointer::DEFAULT_POINTER());
    // Unpressed, so the button does not stay drawn pressed wherever it ends up.
    if (button) button->setPressed(false);
    // With keepContent the slot keeps its content and picture and shares the same object with the
    // pointer.
    if (!keepContent) {
        setContentObject(nullptr);
        setFgBitmap(nullptr);
        repaint();
    }
    dndEvent = DRAG_EVENT;
    triggerActionEvent();
}

bool KWSlot::isDragSource() const { return true; }

std::string KWSlot::getContentText() const {
    if (!content) return "null";
    if (contentText) return contentText();
    if (contentIsButton && contentButton) return textFormOf(contentButton)();
    // Untyped content gives no type name, so the result is "object@" followed by the address in
    // hex.
    return typeAndAddress(nullptr, content.get());
}

std::string KWSlot::typeAndAddress(const char* mangledName, const void* address) {
    std::string name = "object";
    if (mangledName != nullptr) {
        int status = 0;
        // The result is allocated with malloc and freed below; on a nonzero status the raw mangled
        // name is used.
        char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
        name = status == 0 && demangled != nullptr ? demangled : mangledName;
        std::free(demangled);
    }
    // Room for "@", up to 16 hex digits of a 64-bit address and the terminator.
    char hex[32];
    std::snprintf(hex, sizeof hex, "@%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    return name + hex;
}

}  // namespace zun::gui
