#pragma once

#include <filesystem>
#include <string>

#include "PngFile.h"

namespace quilmar::sampledata {

// JPEG files written with libjpeg.
class JpegFile {
public:
    // Writes the image's colour (alpha dropped) at the quality 0..100 through a
    // scratch file renamed into place. False with the reason in error.
    static bool write(const std::filesystem::path& path, const RgbaImage& image, int quality, std::string& error);
};

}  // namespace quilmar::sampledata
