#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/KWComponent.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWKeyListener.h"

namespace zun::gui::format {
class FormatChecker;
}

namespace zun::gui {

// A one-line text entry: the typed characters are appended, Backspace removes
// the last one, Enter applies the format check, gives up the focus and fires
// the action listeners. A password field shows one '*' per character. While it
// holds the focus the screen buffer blinks its cursor after the last character.
// The text is UTF-8, counted in code points.
class KWTextInputField : public KWComponent, public event::KWKeyListener {
public:
    // At most this many echo stars are drawn.
    static constexpr int32_t MAX_ECHO_CHARS = 256;
    // MAX_ECHO_CHARS '*' characters.
    static const std::string& PASS_ECHOES();

    // No format check.
    KWTextInputField();
    explicit KWTextInputField(std::shared_ptr<format::FormatChecker> checker);

    // ---- Overridden operations ---------------------------------------------

    // The component paint, then the text (or its stars) inside the border's
    // spacers, cut by the clip rectangle.
    void paint(FrameBuffer& fb) override;
    bool hasCursor() const override;
    // A line of the font's height after the drawn text, clipped to the field.
    void drawCursor(FrameBuffer& fb) override;
    // Another component took the focus: fires the action when asked to.
    void focusChanged() override;

    // ---- New virtual operations --------------------------------------------

    virtual void setPassword(bool flag);
    virtual void setFormatChecker(std::shared_ptr<format::FormatChecker> checker);
    virtual void addActionListener(event::KWActionListener* listener);
    virtual const std::string& getText() const;
    virtual void setText(const std::string& text);
    // Whether losing the focus to another component fires the action listeners.
    virtual bool triggerActionEventOnFocusChange() const;
    virtual void setTriggerActionEventOnFocusChange(bool flag);
    // Every action listener, in order, gets the field's event.
    virtual void triggerActionEvent();
    // Enter, Backspace, keys without a character and printable keys.
    void keyPressed(int32_t keyCode, uint16_t ch) override;

    bool isPassword() const { return password; }

protected:
    // What paint draws: the text, or as many stars as it has characters (at most MAX_ECHO_CHARS).
    std::string echo() const;

    std::string text;
    bool password = false;
    bool triggerOnFocusChange = true;
    std::shared_ptr<format::FormatChecker> checker;
    std::vector<event::KWActionListener*> actionListeners;
    event::KWActionEvent ae{this};
};

}  // namespace zun::gui
