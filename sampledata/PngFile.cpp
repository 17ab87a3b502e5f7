/*
 * Writes palette and RGBA PNG files through libpng. The public functions check size, pixel count
 * and palette, then writeFile() opens a .part scratch file beside the target. A Writer encodes the
 * whole image in one call, and the output is flushed. Once the Writer has released libpng and
 * closed the file, the scratch file is renamed onto the target or removed. libpng errors long-jump
 * back into Writer::write after onError has put the message into the caller's error string.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <system_error>

namespace quilmar::sampledata {

namespace {

// libpng reports errors by long jump; this keeps the message for the caller.
void onError(png_structp png, png_const_charp message) {
    // The error pointer is the caller's string passed to png_create_write_struct; png_longjmp
    // lands at the setjmp in Writer::write.
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr) *error = message;
    png_longjmp(png, 1);
}

// Warnings are dropped, so only errors reach the caller.
void onWarning(png_structp, png_const_charp) {}

// Everything that may not be a local of the function calling setjmp.
struct Writer {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_color> colors;
    std::vector<png_bytep> rows;
    std::vector<png_byte> rgba;

    // Runs on every exit, including after a long jump, so libpng's structures and the file are
    // released whichever step failed.
    ~Writer() {
        if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        if (file != nullptr) std::fclose(file);
    }

    bool write(const IndexedImage& image, std::string& error) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
        if (png == nullptr) return (error = "cannot create the PNG writer", false);
        info = png_create_info_struct(png);
        if (info == nullptr) return (error = "cannot create the PNG header", false);
        // A jump from onError returns here with a nonzero value, and error already holds libpng's
        // message.
        if (setjmp(png_jmpbuf(png))) return false;
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Each 0xRRGGBB word becomes one palette entry, and its top byte is ignored.
        for (uint32_t c : image.palette) {
            colors.push_back(
                png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
        }
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
        for (int y = 0; y < image.height; ++y) {
            // Rows point straight into indices, width bytes apart, without copying; the const_cast
            // only matches libpng's non-const row type.
            rows.push_back(const_cast<png_bytep>(image.indices.data() + static_cast<size_t>(y) * image.width));
        }
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        return true;
    }

    bool write(const RgbaImage& image, std::string& error) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
        if (png == nullptr) return (error = "cannot create the PNG writer", false);
        info = png_create_info_struct(png);
        if (info == nullptr) return (error = "cannot create the PNG header", false);
        // Reorders each 0xAARRGGBB word into the R, G, B, A byte order of a PNG row, so 0x80FF8040
        // becomes FF 80 40 80.
        for (uint32_t p : image.pixels) {
            rgba.insert(rgba.end(), {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8),
                                     static_cast<png_byte>(p), static_cast<png_byte>(p >> 24)});
        }
        // Row pointers are taken only after rgba is complete, so no later growth can move the
        // bytes they point at.
        for (int y = 0; y < image.height; ++y) rows.push_back(rgba.data() + static_cast<size_t>(y) * image.width * 4);
        if (setjmp(png_jmpbuf(png))) return false;
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        return true;
    }
};

// Writes through a scratch file renamed into place.
template <typename Image>
bool writeFile(const std::filesystem::path& path, const Image& image, std::string& error) {
    std::filesystem::path scratch = path;
    scratch += ".part";
    bool written;
    {
        Writer writer;
        writer.file = std::fopen(scratch.c_str(), "wb");
        if (writer.file == nullptr) {
            error = "cannot open " + scratch.string() + " for writing";
            return false;
        }
        written = writer.write(image, error);
        // fflush pushes libpng's output out of the stdio buffer, so a write error such as a full
        // disk shows up here.
        if (written && std::fflush(writer.file) != 0) {
            error = "cannot write " + scratch.string();
            written = false;
        }
    }
    std::error_code code;
    if (written) std::filesystem::rename(scratch, path, code);
    // When writing failed, error already holds the writer's reason, and only a rename failure
    // replaces it. The scratch file is removed in both cases, and the result of that removal is
    // ignored.
    if (!written || code) {
        if (code) error = "cannot move " + scratch.string() + " into place: " + code.message();
        std::filesystem::remove(scratch, code);
        return false;
    }
    return true;
}

}  // namespace

// The palette must hold 1 to 256 colours and indices one byte per pixel before anything is opened.
bool PngFile::writeIndexed(const std::filesystem::path& path, const IndexedImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() || image.palette.size() > 256 ||
        image.indices.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        error = "inconsistent image";
        return false;
    }
    return writeFile(path, image, error);
}

bool PngFile::writeRgba(const std::filesystem::path& path, const RgbaImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        error = "inconsistent image";
        return false;
    }
    return writeFile(path, image, error);
}

}  // namespace quilmar::sampledata
