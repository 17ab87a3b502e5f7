/*
 * Builds the shop window's top strip and routes its two buttons: close hides the whole shop
 * through ShopPanel::close, and confirm runs SellPanel::proceed. The info line and the confirm
 * button are class-wide fields. SellPanel and ShopPanel therefore reach them through the static
 * setInfos and showOKButton without holding a header, and each newly built header replaces both.
 */
#include "client/shop/HeaderPanel.h"

#include "client/GUIConstants.h"
#include "client/shop/SellPanel.h"
#include "client/shop/ShopPanel.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"

namespace quilmar::client::shop {

using zun::gui::KWButton;
using zun::gui::KWLabel;

HeaderPanel::HeaderPanel() {
    setBgColor(0);
    setBorder(nullptr);
    setSize(490, 100);

    thumbnail = std::make_shared<KWLabel>();
    thumbnail->setBounds(2, 2, 96, 96);
    thumbnail->setBgColor(0);
    shopname = std::make_shared<KWLabel>();
    shopname->setBounds(100, 2, 300, 20);
    shopname->setFont(GUIConstants::arial_10());
    shopname->setBgColor(0);
    close = std::make_shared<KWButton>(GUIConstants::CLOSE_GFX());
    close->setBounds(460, 2, 24, 24);
    close->setBgColor(0);
    // Both clickable buttons report to actionPerformed, which tells them apart by the address of
    // the event source.
    close->addActionListener(this);
    infos = std::make_shared<KWLabel>();
    infos->setBounds(100, 40, 300, 20);
    infos->setFont(GUIConstants::arial_10());
    infos->setFgColor(0xFFFFFF00u);
    infos->setBgColor(0);
    buttonOK = std::make_shared<KWButton>(GUIConstants::BUTTON_HANDSHAKE(), true);
    buttonOK->setToolTip(std::string("confirm"));
    buttonOK->setBorder(GUIConstants::BUTTON_BORDER());
    buttonOK->setBgColor(0);
    buttonOK->setBgBitmap(GUIConstants::BUTTON_BG_GREEN());
    buttonOK->setBounds(410, 27, 47, 46);
    buttonOK->addActionListener(this);
    // Confirm starts hidden; SellPanel::setPrice shows it only after the server has named a price
    // that is not a refusal.
    buttonOK->setVisible(false);

    add(thumbnail);
    add(shopname);
    add(close);
    add(infos);
    add(buttonOK);
}

HeaderPanel::~HeaderPanel() = default;

void HeaderPanel::init(BitmapPtr picture, const std::string& name) {
    thumbnail->setFgBitmap(std::move(picture));
    thumbnail->setBgBitmap(nullptr);
    // An empty name still gives the text "'s Shop".
    shopname->setText(name + "'s Shop");
    repaint();
}

void HeaderPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    const void* source = event.getSource();
    if (source == static_cast<const void*>(close.get())) ShopPanel::close();
    else if (buttonOK && source == static_cast<const void*>(buttonOK.get())) SellPanel::proceed();
}

void HeaderPanel::setInfos(const std::string& text) {
    // infos is static and is set only by a constructor, so calls made before any header exists do
    // nothing.
    if (!infos) return;
    infos->setText(text);
    infos->repaint();
}

void HeaderPanel::showOKButton(bool flag) {
    if (!buttonOK) return;
    buttonOK->setVisible(flag);
    buttonOK->repaint();
}

}  // namespace quilmar::client::shop
