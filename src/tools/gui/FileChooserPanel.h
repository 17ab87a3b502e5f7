#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/label.h>

#include "tools/ChooserFilter.h"

namespace zun::tools::gui {

// A label, a file-name field and "Browse...", which picks one file through the
// toolkit's file chooser and shows its path relative to a base folder.
class FileChooserPanel : public Gtk::Box {
public:
    FileChooserPanel(const std::string& label, const std::string& text, ChooserFilter filter,
                     const std::string& path);

    std::string getValue() const { return value.get_text(); }
    Gtk::Button& getBrowseButton() { return browse; }
    // The chooser while "Browse..." has it open; null otherwise.
    Gtk::FileChooserDialog* getChooser() { return chooser; }

private:
    void actionPerformed();

    std::string path;
    ChooserFilter filter;
    Gtk::Label label;
    Gtk::Entry value;
    Gtk::Button browse;
    Gtk::FileChooserDialog* chooser = nullptr;
};

}  // namespace zun::tools::gui
