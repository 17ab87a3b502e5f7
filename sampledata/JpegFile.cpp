/*
 * Writes an RgbaImage as a JPEG file. write() checks that the pixel count matches the size and
 * opens a scratch file beside the target. compress() then hands libjpeg one RGB row at a time from
 * a row buffer that write() owns. Finally write() closes the scratch file and renames it onto the
 * target. libjpeg errors come back through onError as a long jump into compress(), and the
 * formatted message is copied into a plain buffer of write().
 */
#include "JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include <jpeglib.h>

namespace quilmar::sampledata {

namespace {

// libjpeg reports errors through a callback that must not return.
struct ErrorManager {
    // Must stay the first member, because onError casts libjpeg's error pointer, which points at
    // base, back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit: it formats libjpeg's message into the manager, then jumps back to the
// setjmp in compress(), so it never returns.
void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Writes the image into the open file. On a libjpeg error, false with its
// message. Only plain data lives across the error jump, so nothing is left
// half-assigned when libjpeg jumps back.
bool compress(std::FILE* file, const RgbaImage& image, int quality, JSAMPLE* row, char* message) {
    jpeg_compress_struct info{};
    ErrorManager manager{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = onError;
    // setjmp gives 0 on the first pass; a jump from onError lands here with 1, and the compressor
    // is torn down before the message is copied out.
    if (setjmp(manager.jump)) {
        jpeg_destroy_compress(&info);
        std::memcpy(message, manager.message, sizeof manager.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps every quantization table entry within baseline JPEG's 8-bit range.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint32_t* src = &image.pixels[static_cast<size_t>(info.next_scanline) * image.width];
        for (int x = 0; x < image.width; ++x) {
            // Unpacks 0xAARRGGBB: for 0x80FF8040 the row gets 0xFF, 0x80, 0x40. The casts keep
            // only the low byte, and the alpha byte is never read.
            row[static_cast<size_t>(x) * 3] = static_cast<JSAMPLE>(src[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(src[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(src[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool JpegFile::write(const std::filesystem::path& path, const RgbaImage& image, int quality, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        error = "empty image";
        return false;
    }
    const std::filesystem::path part = path.string() + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot be created";
        return false;
    }
    // The buffer is owned here rather than in compress(), so a long jump out of libjpeg skips no
    // destructor.
    std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
    char message[JMSG_LENGTH_MAX] = {};
    if (!compress(file, image, quality, row.data(), message)) {
        std::fclose(file);
        std::remove(part.c_str());
        error = message;
        return false;
    }
    // fclose flushes the buffered tail of the data, so a nonzero result means the scratch file may
    // be incomplete.
    bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!closed) {
        std::filesystem::remove(part, ec);
        error = "cannot be written";
        return false;
    }
    // The rename replaces any file already at the target path.
    std::filesystem::rename(part, path, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

}  // namespace quilmar::sampledata
