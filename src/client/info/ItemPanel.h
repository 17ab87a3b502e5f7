#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/info/InfoConstants.h"
#include "gui/KWContainer.h"

namespace zun::gui {
class KWScrollPane;
}
namespace zun::kestavel {
class Item;
}

namespace quilmar::client {
class InfoLabel;
class TitledInfoLabel;
}  // namespace quilmar::client

namespace quilmar::client::info {

// The facts every object has (comment, weight, structure, price) in a
// scrollable list; the kind-specific panels add their rows after these.
class ItemPanel : public zun::gui::KWContainer, public InfoConstants {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    ItemPanel();

    // Fills the rows for the object; `identified` is false while the type
    // still has an identify rule, which hides the fighting details.
    virtual void setInfos(const ItemPtr& item, bool identified);
    // Shows the weight of the object's current quantity.
    void updateWeight();
    // The scroll area keeps its width and takes height h.
    void setHeight(int32_t h);
    // Showing a hidden panel scrolls its list to the top.
    void setVisible(bool visible) override;

    const ItemPtr& getItem() const { return item; }
    const std::shared_ptr<zun::gui::KWContainer>& getList() const { return container; }
    const std::shared_ptr<zun::gui::KWScrollPane>& getScroll() const { return scroll; }
    const std::shared_ptr<InfoLabel>& getComment() const { return comment; }
    const std::shared_ptr<TitledInfoLabel>& getWeight() const { return weight; }
    const std::shared_ptr<TitledInfoLabel>& getStructurePoints() const { return structurePoints; }
    const std::shared_ptr<TitledInfoLabel>& getPrice() const { return price; }

    // Structure points as a whole percentage ("75%"); 100 points are 1 %.
    static std::string formatPercent(int32_t structurePoints);

protected:
    std::shared_ptr<zun::gui::KWContainer> container;
    std::shared_ptr<zun::gui::KWScrollPane> scroll;
    std::shared_ptr<InfoLabel> comment;
    std::shared_ptr<TitledInfoLabel> weight;
    std::shared_ptr<TitledInfoLabel> structurePoints;
    std::shared_ptr<TitledInfoLabel> price;
    ItemPtr item;
};

}  // namespace quilmar::client::info
