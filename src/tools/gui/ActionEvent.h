#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace zun::tools::gui {

// What the tool widgets tell their action listeners: the widget that sends it,
// an id and a command text (no listener reads the last two).
struct ActionEvent {
    Gtk::Widget* source = nullptr;
    int id = 0;
    std::string command;
};

}  // namespace zun::tools::gui
