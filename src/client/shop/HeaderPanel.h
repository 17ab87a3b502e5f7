#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWLabel;
}  // namespace zun::gui
namespace zun::image {
class Bitmap;
}

namespace quilmar::client::shop {

// The shop window's head: the NPC's picture and shop name, the close button,
// the info and question line and the confirm button of the sell part.
class HeaderPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    using BitmapPtr = std::shared_ptr<zun::image::Bitmap>;

    HeaderPanel();
    ~HeaderPanel() override;

    // Shows the picture and "<name>'s Shop".
    virtual void init(BitmapPtr picture, const std::string& name);
    // close closes the shop; the confirm button carries out the sell part's business.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    static void setInfos(const std::string& text);
    static void showOKButton(bool flag);

    const std::shared_ptr<zun::gui::KWLabel>& getThumbnail() const { return thumbnail; }
    const std::shared_ptr<zun::gui::KWLabel>& getShopname() const { return shopname; }
    const std::shared_ptr<zun::gui::KWButton>& getClose() const { return close; }
    static const std::shared_ptr<zun::gui::KWLabel>& getInfos() { return infos; }
    static const std::shared_ptr<zun::gui::KWButton>& getButtonOK() { return buttonOK; }

private:
    std::shared_ptr<zun::gui::KWLabel> thumbnail;
    std::shared_ptr<zun::gui::KWLabel> shopname;
    std::shared_ptr<zun::gui::KWButton> close;
    static inline std::shared_ptr<zun::gui::KWLabel> infos;
    static inline std::shared_ptr<zun::gui::KWButton> buttonOK;
};

}  // namespace quilmar::client::shop
