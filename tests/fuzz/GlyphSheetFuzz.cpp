// Feeds arbitrary bytes to the font reader as the glyph sheet Arial_10.png,
// then measures and draws every character with the plain font (the default
// font is read from the same sheet) and the outlined one, at places inside
// and across the edges of a small plane.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/constants/IOConstants.h"
#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace {

using zun::gui::KWFont;

// A scratch data folder with the theme's fonts folder, removed at the end.
class ScratchRoot {
public:
    ScratchRoot() {
        for (const char* folder : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(folder) + "/glyph-fuzz-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) continue;
            root = pattern;
            break;
        }
        if (root.empty()) std::abort();
        std::filesystem::create_directories(root + "/data/gui/default/fonts");
        sheet = root + "/data/gui/default/fonts/Arial_10.png";
    }
    ~ScratchRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string root;
    std::string sheet;
};

// The root is the working folder while the fonts are read (the data paths
// are relative), then the one before again.
class InRoot {
public:
    explicit InRoot(const std::string& root) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(root);
    }
    ~InRoot() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

void drawAll(zun::kestavel::FrameBuffer& plane, const KWFont& font) {
    std::string all;
    for (char32_t c = 1; c <= 0x101; ++c) all += zun::tools::Utf8::encode(c);
    (void)font.getWidth(all);
    (void)font.getWidth(all, 3, 200);
    for (char32_t c = 0; c <= 0x100; ++c) {
        std::string one = zun::tools::Utf8::encode(c);
        int32_t x = static_cast<int32_t>(c % 16) * 6 - 8;
        int32_t y = static_cast<int32_t>(c / 16) * 5 - 6;
        plane.drawString(font, one, x, y, 0xFFFFFFFFu);
        (void)font.getXOffset(c);
        (void)font.getYOffset(c);
    }
    plane.drawString(font, all, 0, 256, 1, 2, 0xFF102030u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchRoot scratch;
    static const bool started = fuzzsupport::startDummyDisplay();
    if (!started) std::abort();
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    {
        std::FILE* f = std::fopen(scratch.sheet.c_str(), "wb");
        if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size)) std::abort();
        std::fclose(f);
    }
    // A sheet that cannot be read or is not indexed ends the program on
    // purpose; only sheets that the font reader takes go on.
    auto probe = zun::kestavel::IO::readImage(scratch.sheet, false, false);
    if (probe == nullptr) return 0;
    const bool indexed = probe->isIndexed();
    probe->unload();
    if (!indexed) return 0;

    std::shared_ptr<KWFont> plain, outlined;
    {
        InRoot inRoot(scratch.root);
        quilmar::core::constants::IOConstants::resetForTests();
        KWFont::resetForTests();
        plain = KWFont::DEFAULT();
        outlined = KWFont::getInstance("Arial", 10, KWFont::OUTLINE);
    }
    zun::kestavel::FrameBuffer plane(96, 80, 32);
    drawAll(plane, *plain);
    drawAll(plane, *outlined);
    plain.reset();
    outlined.reset();
    KWFont::resetForTests();
    return 0;
}
