/*
 * Reuses the weapon panel and swaps its first row for a burning time row, filled from the torch on
 * each setInfos and by update in between.
 */
#include "client/info/TorchPanel.h"

#include "client/InfoLabel.h"
#include "client/TitledInfoLabel.h"
#include "kestavel/Torch.h"

namespace quilmar::client::info {

TorchPanel::TorchPanel() {
    burningTime = std::make_shared<TitledInfoLabel>("Burns for:");
    // Index 0 puts the row in place of the first inherited row instead of appending it.
    container->setComponentAt(burningTime, 0);
}

void TorchPanel::setInfos(const ItemPtr& newItem, bool identified) {
    WeaponPanel::setInfos(newItem, identified);
    // For an item that is not a Torch, the burning time keeps its previous text.
    if (const auto* torch = dynamic_cast<const zun::kestavel::Torch*>(newItem.get()))
        burningTime->setValue(torch->getBurningTimeAsString());
}

void TorchPanel::update(const std::string& time) { burningTime->setValue(time); }

}  // namespace quilmar::client::info
