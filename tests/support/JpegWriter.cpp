/*
 * Encodes row-major ARGB pixels as JPEG with libjpeg writing into a buffer it allocates; the bytes
 * are copied into a string before the compressor is destroyed and the buffer freed.
 */
#include "support/JpegWriter.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace testsupport {

std::string JpegWriter::rgb(int width, int height, const std::vector<uint32_t>& argb, bool progressive,
                            bool arithmetic) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg grows buffer as needed and sets size when compression finishes, so the copy must
    // come after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the size and colour space are set before it;
    // quality and progression then override the defaults.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    info.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        // A scanline starts at next_scanline * width; the shifts keep bits 16-23, 8-15 and 0-7 as
        // red, green and blue.
        const uint32_t* src = &argb[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x) {
            row[static_cast<size_t>(x) * 3] = static_cast<JSAMPLE>(src[x] >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(src[x] >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(src[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace testsupport
