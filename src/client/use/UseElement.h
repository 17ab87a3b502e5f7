#pragma once

#include <cstdint>
#include <memory>

#include "core/util/UseHelper.h"
#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
}

namespace quilmar::client::use {

// One product line of the use window: the product's button, its name, the
// skills it needs and its ingredients.
class UseElement : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t BUTTON_WIDTH = 32;
    static constexpr int32_t BUTTON_HEIGHT = 32;
    static constexpr int32_t LABEL_WIDTH = 200;
    static constexpr int32_t Y_SPACING = 2;

    // The button is enabled only for a possible recipe; itemId is the item used.
    UseElement(const std::shared_ptr<quilmar::core::util::UseHelper>& recipe, uint32_t bgColor, bool possible,
               int64_t itemId);
    ~UseElement() override;

    virtual int32_t getCompHeight() const;
    // The product button sends the use request and closes the window.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    const std::shared_ptr<zun::gui::KWButton>& getButton() const { return button; }
    int64_t getItemId() const { return itemId; }

private:
    int32_t compHeight = 0;
    int64_t itemId;
    std::shared_ptr<zun::gui::KWButton> button;
};

}  // namespace quilmar::client::use
