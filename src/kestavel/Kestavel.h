#pragma once

#include <memory>

#include "gui/KWContainer.h"

namespace zun::kestavel {

class Player;

// The engine view: the one widget in which the map is drawn, placed in the
// root container; most game panels are its children. A process-wide singleton.
class Kestavel : public zun::gui::KWContainer {
public:
    // The singleton, made on the first call; never null.
    static std::shared_ptr<Kestavel> getEngine();

    // The local player, a default one made on the first call; never null.
    std::shared_ptr<Player> getPlayer();

private:
    Kestavel() = default;

    std::shared_ptr<Player> player;
};

}  // namespace zun::kestavel
