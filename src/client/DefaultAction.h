#pragma once

#include <memory>

namespace zun::kestavel {
class Item;
class Torch;
}  // namespace zun::kestavel

namespace quilmar::client {

// The default action on an object (right click on the map or a slot, the
// information window's buttons): attack, open, light or put out, talk or trade,
// eat, drink, read, pick up money, use.
class DefaultAction {
public:
    DefaultAction() = delete;

    static void itemClicked(const std::shared_ptr<zun::kestavel::Item>& item);
    // Lights a torch that has burning time left or puts out a burning one.
    static void handleTorch(const std::shared_ptr<zun::kestavel::Torch>& torch);
    // Eats food or drinks a potion; the last piece leaves the views at once.
    static void eat(const std::shared_ptr<zun::kestavel::Item>& item);
};

}  // namespace quilmar::client
