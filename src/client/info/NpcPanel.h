#pragma once

#include <memory>

#include "client/info/ItemPanel.h"

namespace zun::kestavel {
class Npc;
}

namespace quilmar::client::info {

// A non-player character: the common rows; the character is remembered.
class NpcPanel : public ItemPanel {
public:
    NpcPanel() = default;

    void setInfos(const ItemPtr& item, bool identified) override;

    const std::shared_ptr<zun::kestavel::Npc>& getNpc() const { return npc; }

private:
    std::shared_ptr<zun::kestavel::Npc> npc;
};

}  // namespace quilmar::client::info
