#pragma once

#include <memory>
#include <string>

#include "client/info/WeaponPanel.h"

namespace quilmar::client::info {

// A torch: the weapon rows, with the burning time in the first row in place of the comment.
class TorchPanel : public WeaponPanel {
public:
    TorchPanel();

    void setInfos(const ItemPtr& item, bool identified) override;
    // The burning time value becomes the text.
    void update(const std::string& time);

    const std::shared_ptr<TitledInfoLabel>& getBurningTime() const { return burningTime; }

private:
    std::shared_ptr<TitledInfoLabel> burningTime;
};

}  // namespace quilmar::client::info
