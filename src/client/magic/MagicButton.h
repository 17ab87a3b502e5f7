#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWButton.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWMouseMotionListener.h"

namespace zun::kestavel {
class Player;
}
namespace zun::kestavel::magic {
class MagicType;
}

namespace quilmar::client::magic {

// A spell's button, shown in the spell list and, when assigned, in a hot slot.
// A right click (or the hot slot's key) casts the spell; a left drag carries it
// to a hot slot; a left click shows the spell in the information window.
class MagicButton : public zun::gui::KWButton,
                    public zun::gui::event::KWMouseMotionListener,
                    public zun::gui::event::KWActionListener,
                    public std::enable_shared_from_this<MagicButton> {
public:
    explicit MagicButton(std::shared_ptr<zun::kestavel::magic::MagicType> type);

    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseMoved(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // A left drag with an empty pointer picks the button up.
    void mouseDragged(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // Casts the spell at the marked tile, the marked item or the player.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // Shows the button when the player has the skills and magic ingredients;
    // enables it when every ingredient is present.
    virtual void showButton();

    const std::shared_ptr<zun::kestavel::magic::MagicType>& getSpell() const { return spell; }

    // The player's next spell time and the spell reload bar restart for the spell.
    static void startReload(zun::kestavel::Player& player, int64_t now, const zun::kestavel::magic::MagicType& spell);

private:
    std::shared_ptr<zun::kestavel::magic::MagicType> spell;
};

}  // namespace quilmar::client::magic
