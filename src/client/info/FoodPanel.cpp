/*
 * Adds one nutrition row to the common item rows and fills it only when the item is Food; for any
 * other item the row keeps its previous value.
 */
#include "client/info/FoodPanel.h"

#include <string>

#include "client/TitledInfoLabel.h"
#include "kestavel/Food.h"

namespace quilmar::client::info {

FoodPanel::FoodPanel() {
    nutrientValue = std::make_shared<TitledInfoLabel>("Nutrition:");
    container->add(nutrientValue);
}

void FoodPanel::setInfos(const ItemPtr& newItem, bool identified) {
    ItemPanel::setInfos(newItem, identified);
    if (const auto* food = dynamic_cast<const zun::kestavel::Food*>(newItem.get()))
        nutrientValue->setValue(std::to_string(food->getNutrientValue()));
}

}  // namespace quilmar::client::info
