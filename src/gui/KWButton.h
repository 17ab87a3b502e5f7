#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/KWLabel.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWMouseListener.h"

namespace zun::gui::event {
class KWActionListener;
}

namespace zun::gui {

// A label pressed with the mouse that fires its action listeners on release,
// with a pressed look, a disabled look, a mouse-button mask and an optional
// keyboard accelerator. It listens to its own mouse events.
class KWButton : public KWLabel, public event::KWMouseListener {
public:
    // The veil drawn over a disabled button.
    static constexpr uint32_t FG_DISABLED = 0x90BBBBBBu;

    KWButton();
    explicit KWButton(const std::string& text);
    explicit KWButton(BitmapPtr image);
    KWButton(BitmapPtr image, bool freeShape);
    // Drops its accelerator registration.
    ~KWButton() override;

    bool isEnabled() const override;
    // The pressed look and indent, the image, the text, then the disabled look.
    void paint(FrameBuffer& fb) override;
    // The tooltip followed by " (" + accelerator name + ")" when an accelerator is
    // set; the accelerator name alone when there is no tooltip text.
    std::optional<std::string> getToolTip() const override;
    using KWLabel::getToolTip;

    virtual void setEnabled(bool flag);
    virtual bool isPressed() const;
    virtual void setPressed(bool flag);
    virtual void setPressedAttributes(std::shared_ptr<KWComponentAttributes> attributes);
    virtual std::shared_ptr<KWComponentAttributes> getPressedAttributes() const;
    virtual void setPressedIndents(int32_t x, int32_t y);
    virtual void addActionListener(event::KWActionListener* listener);
    // Removes the first registration of that very listener.
    virtual void removeActionListener(event::KWActionListener* listener);
    virtual void setActionID(int32_t id);
    virtual int32_t getActionID() const;
    virtual void setButtonMask(int32_t mask);
    // Registers the key as accelerator of this button's event and listeners,
    // replacing any earlier registration of the key.
    virtual void setAccelerator(int32_t keyCode, const std::string& name);
    virtual void removeAccelerator();
    virtual void setDisabledBitmap(BitmapPtr bitmap);
    // Every action listener gets the button's event, the list length read afresh.
    virtual void triggerActionEvent();
    void mousePressed(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

protected:
    bool pressed = false;
    std::vector<event::KWActionListener*> actionListeners;
    event::KWActionEvent ae{this};
    bool enabled = true;
    BitmapPtr disabledBitmap;
    int32_t actionID = 0x7FFFFFFF;
    std::shared_ptr<KWComponentAttributes> pressedAttribs;
    int32_t pressedXIndent = 1;
    int32_t pressedYIndent = 1;
    int32_t buttonMask = 1;
    int32_t accelerator = -1;
    std::optional<std::string> acceleratorName;

private:
    // Every key this button registered, so that its destructor can drop those
    // registrations that still lead to it.
    std::vector<int32_t> registeredKeys;
};

}  // namespace zun::gui
