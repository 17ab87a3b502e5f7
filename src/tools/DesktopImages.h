#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zun::tools {

// Pointer and image files through a desktop widget toolkit, for tools only.
// The desktop tool layer installs the hooks; until then loading gives nothing
// and saving fails. A hook reports a failure by throwing (an IOException for a
// file that cannot be read or written).
class DesktopImages {
public:
    // An image of the desktop toolkit; the desktop layer derives its own.
    class Image {
    public:
        virtual ~Image() = default;
        virtual int32_t getWidth() const = 0;
        virtual int32_t getHeight() const = 0;
    };

    // A mouse pointer of the desktop toolkit.
    class Cursor {
    public:
        virtual ~Cursor() = default;
    };

    struct Hooks {
        // A pointer made of the image file at path, with its hot spot and name.
        std::shared_ptr<Cursor> (*loadCursor)(const std::string& path, int32_t hotX, int32_t hotY,
                                              const std::string& name) = nullptr;
        std::shared_ptr<Image> (*loadImage)(const std::string& path) = nullptr;
        // Writes image to path in the file format named by format (the file-name
        // extension); false when no writer knows the format.
        bool (*saveImage)(const Image& image, const std::string& format, const std::string& path) = nullptr;
    };

    static void install(const Hooks& hooks);
    static const Hooks& installed();
};

}  // namespace zun::tools
