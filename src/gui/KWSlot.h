#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "gui/KWButton.h"
#include "gui/event/KWMouseMotionListener.h"

namespace zun::gui {

// A button that holds one thing (an arbitrary object, or a button that keeps
// working inside the slot), shows its picture (the slot's foreground bitmap)
// and an optional text, and takes part in drag and drop through the pointer.
// It decides nothing about the game: each drag start, drop and refused drop is
// reported to the action listeners, who read getDndEvent().
class KWSlot : public KWButton, public event::KWMouseMotionListener {
public:
    using ContentPtr = std::shared_ptr<void>;
    // Gives the text form of a content.
    using TextForm = std::function<std::string()>;

    // Something was dropped here.
    static constexpr int32_t DROP_EVENT = 0;
    // The content was picked up.
    static constexpr int32_t DRAG_EVENT = 1;
    // A drop here was refused.
    static constexpr int32_t DROP_FAILURE = 2;

    // KWSlot(false).
    KWSlot();
    // No content and no picture; with keepContent a drag copies the content.
    explicit KWSlot(bool keepContent);
    // A button content is held as a button, anything else as an object.
    template <typename T>
    KWSlot(std::shared_ptr<T> content, BitmapPtr picture, bool keepContent);

    // Background, then the picture and text; a button content is drawn with its
    // own background, alignment, pressed shift and disabled veil.
    void paint(FrameBuffer& fb) override;
    // True when the slot is overwritable or empty.
    bool isDropTarget(int32_t x, int32_t y, int32_t mods) override;
    // Passed on to an enabled button content; the slot itself is never pressed.
    void mousePressed(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // A left release while the pointer carries something ends the drag here:
    // the slot takes it when it is a drop target, the listeners are told, and
    // the pointer is emptied. Otherwise passed on to an enabled button content.
    void mouseReleased(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

    virtual void setOverwritable(bool flag);
    // The content becomes the object (isContentButton cleared); the picture is
    // not changed and nothing repaints. Subclasses override it to update the picture.
    virtual void setContentObject(ContentPtr object);
    // The content becomes the button (isContentButton set); as above.
    virtual void setContentButton(std::shared_ptr<KWButton> button);
    // The button form for buttons (by static type), the object form otherwise;
    // either way the content's text form is taken from its type.
    template <typename T>
    void setContent(std::shared_ptr<T> content);
    // No content: the object form with none.
    void setContent(std::nullptr_t);
    virtual ContentPtr getContent() const;
    // The content while isContentButton(), else null.
    std::shared_ptr<KWButton> getContentButton() const;
    bool isContentButton() const;
    // The kind of the last drag-and-drop event.
    virtual int32_t getDndEvent() const;
    // The label's alignment offsets of the slot's own text (0 without text).
    virtual int32_t getTextXOffset() const;
    virtual int32_t getTextYOffset() const;
    void mouseMoved(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // Drag start: with the left button, content present and nothing carried yet,
    // the pointer takes the content; the slot empties itself unless it keeps
    // its content; the listeners are told.
    void mouseDragged(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // True; subclasses answer false to forbid dragging out.
    virtual bool isDragSource() const;

    bool isKeepContent() const { return keepContent; }
    bool isOverwritableSlot() const { return isOverwritable; }
    // The content's string conversion: its toString(), the string itself, its
    // stream output, or else its type name and address; "null" without content.
    std::string getContentText() const;

    // The text form of a typed object, as getContentText() describes it.
    template <typename T>
    static TextForm textFormOf(const std::shared_ptr<T>& object);
    // The fallback text form: the type name and the address.
    static std::string typeAndAddress(const char* mangledName, const void* address);

protected:
    ContentPtr content;
    int32_t dndEvent = DROP_EVENT;
    bool keepContent = false;
    bool isOverwritable = false;
    bool contentIsButton = false;

private:
    // The content as a button (set with contentIsButton).
    std::shared_ptr<KWButton> contentButton;
    // The content's text form; empty when the content's type is unknown.
    TextForm contentText;
};

template <typename T>
KWSlot::KWSlot(std::shared_ptr<T> object, BitmapPtr picture, bool keep) : KWSlot(keep) {
    setFgBitmap(std::move(picture));
    setContent(std::move(object));
}

template <typename T>
void KWSlot::setContent(std::shared_ptr<T> object) {
    // The text form is kept only when the override really stored this object.
    if constexpr (std::is_convertible_v<T*, KWButton*>) {
        setContentButton(object);
        if (contentIsButton && contentButton.get() == static_cast<KWButton*>(object.get()))
            contentText = textFormOf(object);
    } else {
        setContentObject(object);
        if (!contentIsButton && content.get() == static_cast<const void*>(object.get()))
            contentText = textFormOf(object);
    }
}

template <typename T>
KWSlot::TextForm KWSlot::textFormOf(const std::shared_ptr<T>& object) {
    if constexpr (std::is_void_v<std::remove_cv_t<T>>) {
        return {};  // nothing is known of an untyped object
    } else {
        if (!object) return [] { return std::string("null"); };
        std::weak_ptr<T> weak = object;
        return [weak]() -> std::string {
            std::shared_ptr<T> held = weak.lock();
            if (!held) return "null";
            if constexpr (requires(const T& value) {
                              { value.toString() } -> std::convertible_to<std::string>;
                          }) {
                return held->toString();
            } else if constexpr (std::is_convertible_v<const T&, std::string>) {
                return std::string(*held);
            } else if constexpr (requires(std::ostream & out, const T& value) { out << value; }) {
                std::ostringstream out;
                out << *held;
                return out.str();
            } else {
                return typeAndAddress(typeid(*held).name(), held.get());
            }
        };
    }
}

}  // namespace zun::gui
