/*
 * Builds a right-click shortcut button for one product type. Its picture is the type's sprite
 * thumbnail, its tooltip is the type's name and its action id is the type number, so a listener
 * can read back which product was chosen.
 */
#include "client/HotUseButton.h"

#include <any>

#include "client/GUIConstants.h"
#include "kestavel/ItemType.h"
#include "kestavel/Model.h"

namespace quilmar::client {

namespace {

zun::gui::KWButton::BitmapPtr productPicture(int16_t productType) {
    const std::any sprite = zun::kestavel::ItemType::getTypeValue(productType, "sprite");
    // A sprite value that is absent, of another type or a null model gives a button without a
    // picture.
    if (const auto* model = std::any_cast<std::shared_ptr<zun::kestavel::Model>>(&sprite); model && *model)
        return (*model)->getThumbNail(1);
    return nullptr;
}

}  // namespace

HotUseButton::HotUseButton(int16_t productType) : KWButton(productPicture(productType)) {
    setToolTip(zun::kestavel::ItemType::getTypeText(productType, "name"));
    setActionID(productType);
    setButtonMask(RIGHT_BUTTON_MASK);
    setBgColor(GUIConstants::SLOT_BGCOLOR);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setSize(WIDTH, HEIGHT);
}

}  // namespace quilmar::client
