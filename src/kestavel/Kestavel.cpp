#include "kestavel/Kestavel.h"

#include "kestavel/Player.h"

namespace zun::kestavel {

std::shared_ptr<Kestavel> Kestavel::getEngine() {
    static const std::shared_ptr<Kestavel> engine(new Kestavel());
    return engine;
}

std::shared_ptr<Player> Kestavel::getPlayer() {
    if (!player) player = std::make_shared<Player>();
    return player;
}

}  // namespace zun::kestavel
