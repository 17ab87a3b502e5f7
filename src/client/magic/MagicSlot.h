#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/KWSlot.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWKeyEvent.h"

namespace quilmar::client::magic {

// One of the five hot spell slots: holds a spell button and gives it the
// slot's function key, so that the key casts the spell. Only spell buttons
// may be dropped here, and a spell only once over all hot slots.
class MagicSlot : public zun::gui::KWSlot, public zun::gui::event::KWActionListener {
public:
    static constexpr std::array<int32_t, 5> HOT_KEYS{
        zun::gui::event::KWKeyEvent::KW_F1, zun::gui::event::KWKeyEvent::KW_F2, zun::gui::event::KWKeyEvent::KW_F3,
        zun::gui::event::KWKeyEvent::KW_F4, zun::gui::event::KWKeyEvent::KW_F5};
    static constexpr std::array<const char*, 5> HOT_KEYS_NAMES{"F1", "F2", "F3", "F4", "F5"};
    static constexpr int32_t WIDTH = 38;
    static constexpr int32_t HEIGHT = 38;

    explicit MagicSlot(int16_t index);

    // The held button's tooltip (with its key), or "Drop your Spell here".
    std::optional<std::string> getToolTip() const override;
    using zun::gui::KWSlot::getToolTip;
    // Only a carried button whose spell no hot slot holds yet.
    bool isDropTarget(int32_t x, int32_t y, int32_t mods) override;
    // A button becomes the content and gets the slot's function key; null empties the slot.
    virtual void setContent(std::shared_ptr<zun::gui::KWButton> button);
    void setContent(std::nullptr_t) { setContent(std::shared_ptr<zun::gui::KWButton>()); }
    // The slot's drag-and-drop events.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    int16_t getIndex() const { return index; }

private:
    int16_t index;
};

}  // namespace quilmar::client::magic
