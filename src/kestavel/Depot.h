#pragma once

#include <cstdint>
#include <string>

#include "core/interfaces/DepotInterface.h"
#include "kestavel/Container.h"

namespace zun::kestavel {

// A player's storage; only one depot is open at a time, so the open state is
// shared by all depots.
class Depot : public Container, public virtual quilmar::core::interfaces::DepotInterface {
public:
    // Reads the required "maxItems".
    Depot(int64_t id, int16_t type);

    bool isDepot() const override { return true; }
    int32_t getNumberOfMaxItems() const override { return maxItems; }
    void close() override;
    void setOpen(bool flag) override;
    bool isOpen() const override;

    // Closes the shared open state (tests only).
    static void resetForTests();

protected:
    std::string getQualifiedClassName() const override { return "zun.kestavel.Depot"; }

    int32_t maxItems;

private:
    static bool& openFlag();
};

}  // namespace zun::kestavel
