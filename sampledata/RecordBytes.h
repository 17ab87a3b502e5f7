#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace quilmar::sampledata {

// Big-endian map record bytes (cell records and the table of contents), built
// field by field as the map archive reads them.
struct RecordBytes {
    std::string bytes;
    void i32(int32_t v) {
        for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF));
    }
    void i16(int32_t v) {
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(v & 0xFF));
    }
    void f32(float v) { i32(std::bit_cast<int32_t>(v)); }
    void text(const std::string& t) {
        i16(static_cast<int32_t>(t.size()));
        bytes += t;
    }
};

}  // namespace quilmar::sampledata
