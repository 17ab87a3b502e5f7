#pragma once

#include <cstdint>
#include <memory>

#include "core/lists/TypeSortedInterface.h"
#include "gui/KWContainer.h"
#include "gui/event/KWMouseListener.h"

namespace zun::gui {
class KWLabel;
}
namespace zun::kestavel::magic {
class MagicType;
}

namespace quilmar::client::magic {

class MagicButton;

// One line of the spell list: the spell's button and its name. A left click
// selects the line and shows the spell in the information window; a right
// click on the name casts it.
class MagicElement : public zun::gui::KWContainer,
                     public quilmar::core::lists::TypeSortedInterface,
                     public zun::gui::event::KWMouseListener {
public:
    static constexpr int32_t HEIGHT = 38;

    explicit MagicElement(std::shared_ptr<zun::kestavel::magic::MagicType> type);
    ~MagicElement() override;

    virtual const std::shared_ptr<MagicButton>& getButton() const { return button; }
    virtual const std::shared_ptr<zun::kestavel::magic::MagicType>& getMagicType() const { return magicType; }
    int16_t getType() const override;
    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

    // The old selection gets its plain look back; the new one (or null) is kept.
    static void setSelectedMagicElement(MagicElement* element);
    static MagicElement* getSelectedMaigcElement();

private:
    std::shared_ptr<MagicButton> button;
    std::shared_ptr<zun::kestavel::magic::MagicType> magicType;
    std::shared_ptr<zun::gui::KWLabel> name;
};

}  // namespace quilmar::client::magic
