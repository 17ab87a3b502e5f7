#pragma once

#include <filesystem>
#include <string>

namespace quilmar::sampledata {

// Writes the program's sample data below an output root: the configuration
// file data/config/quilmar.ini (only when there is none), the interface theme
// under data/gui/default/ (the folder the client reads with the default
// configuration) and the sample character under data/models/. One member per
// asset group; each returns false after printing what failed to the error stream.
class SampleData {
public:
    explicit SampleData(std::filesystem::path root);

    // Every asset group, in order; stops at the first that fails.
    bool writeAll();

    // data/config/quilmar.ini with every key the client reads at its default
    // (server.ip the loopback address of the demo server), written through the
    // client's own configuration store and read back to check it. An existing
    // file is left as it is.
    bool writeConfiguration();

    // The glyph sheets fonts/Arial_6.png, Arial_8.png and Arial_10.png.
    bool writeFonts();

    // The pointer pictures pointers/arrow.png, move.png, no.png, grab.png and attack.png.
    bool writePointers();

    // The scroll bar pictures scrollbar/up.png, down.png, left.png, right.png,
    // ver_scroller.png, hor_scroller.png, ver_scroller_small.png,
    // ver_background.png and hor_background.png.
    bool writeScrollBars();

    // The skinned sample character: models/characters/human/human.mesh,
    // human_idle.anim, human_walk.anim and human.png, and its equipment mesh
    // models/items/helmet/helmet.mesh, below data/.
    bool writeCharacters();

    std::filesystem::path themePath() const;
    std::filesystem::path configurationPath() const;

private:
    bool fail(const std::string& what) const;
    // Makes the folder; false after the error line when it cannot be made.
    bool makeFolder(const std::filesystem::path& folder) const;

    std::filesystem::path root;
};

}  // namespace quilmar::sampledata
