#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {

// A text button with a small close button at its right (chat tabs, friends
// list entries). Either part firing fires the dual button's own listeners;
// getHit() tells which part it was.
class KWDualButton : public KWContainer, public event::KWActionListener {
public:
    // The text part is left-aligned, a toggle button when asked for; the close
    // part is an image button with closeImage, made only when hasCloseButton.
    KWDualButton(const std::string& text, bool isToggleButton, BitmapPtr closeImage, bool hasCloseButton);
    // Stops listening to the inner buttons.
    ~KWDualButton() override;

    // On itself and both inner buttons.
    void setBgColor(uint32_t color) override;
    void setFgColor(uint32_t color) override;
    // On both inner buttons; the dual button's own font stays.
    void setFont(FontPtr font) override;
    // The container's work, then the inner buttons are laid out.
    void setBounds(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void setSize(int32_t w, int32_t h) override;
    void setBorder(BorderPtr border) override;

    virtual std::shared_ptr<KWButton> getButton1() const;
    // Null without a close button.
    virtual std::shared_ptr<KWButton> getCloseButton() const;
    // 1 when the close part fired last, 0 for the text part.
    virtual int32_t getHit() const;
    // Both inner buttons share the one attributes object.
    virtual void setPressedAttributes(std::shared_ptr<KWComponentAttributes> attributes);
    virtual void addActionListener(event::KWActionListener* listener);
    // An inner button fired: notes which, then every listener gets this
    // button's own event.
    void actionPerformed(event::KWActionEvent& event) override;

    bool isToggle() const { return isToggleButton; }

protected:
    // Places the two parts inside (w, h), keeping the border's spacers free.
    void layoutButtons(int32_t w, int32_t h);

    std::shared_ptr<KWButton> button1;
    std::shared_ptr<KWButton> closeButton;
    std::vector<event::KWActionListener*> actionListeners;
    int32_t hit = 0;
    event::KWActionEvent ae{this};
    bool isToggleButton = false;
};

}  // namespace zun::gui
