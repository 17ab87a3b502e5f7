#pragma once

#include <cstdint>
#include <string>

#include "kestavel/Container.h"

namespace zun::kestavel {

// The loot of a dead creature: only its winner may open it until its delay
// has passed, then everyone. Built by ItemType::createLootContainer.
class LootContainer : public Container {
public:
    LootContainer(int64_t id, int16_t type, int64_t winnerId, int32_t delay);

    bool isLootContainer() const override { return true; }
    bool isMovable() const override { return false; }

    // Sets winner and delay and restarts the time at the engine clock.
    virtual void setWinner(int64_t winner, int32_t delayMs);
    // Whole seconds, rounded up, until everyone may open it; 0 once they may.
    virtual int32_t getRestSeconds() const;
    bool isOpenable(const quilmar::core::interfaces::PlayerInterface& player) const override;

    int64_t getWinnerId() const { return winnerId; }

protected:
    std::string getQualifiedClassName() const override { return "zun.kestavel.LootContainer"; }

    int64_t winnerId = 0;
    int64_t birthDate = 0;
    int32_t delay = 0;
};

}  // namespace zun::kestavel
