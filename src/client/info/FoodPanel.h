/*
 * Declares the food panel: the common item rows plus a nutrition row that setInfos fills.
 */
#pragma once

#include <memory>

#include "client/info/ItemPanel.h"

namespace quilmar::client::info {

// Food: its nutrition value.
class FoodPanel : public ItemPanel {
public:
    FoodPanel();

    void setInfos(const ItemPtr& item, bool identified) override;

    const std::shared_ptr<TitledInfoLabel>& getNutrientValue() const { return nutrientValue; }

private:
    std::shared_ptr<TitledInfoLabel> nutrientValue;
};

}  // namespace quilmar::client::info
