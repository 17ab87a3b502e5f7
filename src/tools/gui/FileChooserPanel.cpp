#include "tools/gui/FileChooserPanel.h"

#include <gtkmm/filefilter.h>

#include "tools/IOTools.h"

namespace zun::tools::gui {

FileChooserPanel::FileChooserPanel(const std::string& labelText, const std::string& text, ChooserFilter filter,
                                   const std::string& path)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5), path(path), filter(std::move(filter)), label(labelText),
      browse("Browse...") {
    label.set_size_request(75, 20);
    value.set_text(text);
    value.set_size_request(150, 20);
    value.set_width_chars(1);
    browse.set_size_request(90, 20);
    pack_start(label, Gtk::PACK_SHRINK);
    pack_start(value, Gtk::PACK_SHRINK);
    pack_start(browse, Gtk::PACK_SHRINK);
    browse.signal_clicked().connect(sigc::mem_fun(*this, &FileChooserPanel::actionPerformed));
}

void FileChooserPanel::actionPerformed() {
    auto* top = dynamic_cast<Gtk::Window*>(get_toplevel());
    Gtk::FileChooserDialog dialog("Open", Gtk::FILE_CHOOSER_ACTION_OPEN);
    if (top && top->get_is_toplevel()) dialog.set_transient_for(*top);
    dialog.set_modal(true);
    dialog.set_select_multiple(false);
    dialog.add_button("Cancel", Gtk::RESPONSE_CANCEL);
    dialog.add_button("Open", Gtk::RESPONSE_ACCEPT);

    auto fileFilter = Gtk::FileFilter::create();
    fileFilter->set_name(filter.getDescription());
    fileFilter->add_custom(Gtk::FILE_FILTER_FILENAME, [this](const Gtk::FileFilter::Info& info) {
        return !info.filename.empty() && filter.accept(std::filesystem::path(info.filename.raw()));
    });
    dialog.add_filter(fileFilter);

    // The file is the one selected when Open is answered. run() goes on
    // handling events until it returns, and a folder load the chooser started
    // earlier can land in between: it replaces the list and leaves nothing (or
    // the first row) selected. The chooser lets an Open through only once it
    // has judged the selection, so a selected folder is entered, not answered.
    std::string file;
    dialog.signal_response().connect([&](int response) {
        if (response == Gtk::RESPONSE_ACCEPT) file = dialog.get_filename();
    });

    chooser = &dialog;
    int response = dialog.run();
    chooser = nullptr;
    dialog.hide();
    if (response != Gtk::RESPONSE_ACCEPT || file.empty()) return;
    value.set_text(IOTools::removePath(path, file));
}

}  // namespace zun::tools::gui
