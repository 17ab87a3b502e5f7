#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/Exception.h"

namespace zun::tools::io {

// Reads big-endian numbers and 16-bit-counted texts from a byte range held in
// memory. Every read checks the bytes left first and throws IOException
// "unexpected end of data" instead of reading past the range.
class BigEndianCursor {
public:
    BigEndianCursor(const uint8_t* data, size_t size) : data(data), size(size) {}

    size_t remaining() const { return size - pos; }
    size_t position() const { return pos; }

    // Throws unless count elements of elementBytes each can still be read.
    void require(int64_t count, size_t elementBytes) const {
        if (count < 0 || static_cast<uint64_t>(count) * elementBytes > remaining())
            throw IOException("unexpected end of data");
    }
    void skip(size_t n) {
        require(1, n);
        pos += n;
    }
    int16_t readShort() {
        require(1, 2);
        uint16_t v = static_cast<uint16_t>((data[pos] << 8) | data[pos + 1]);
        pos += 2;
        return static_cast<int16_t>(v);
    }
    int32_t readInt() {
        require(1, 4);
        uint32_t v = (uint32_t{data[pos]} << 24) | (uint32_t{data[pos + 1]} << 16) | (uint32_t{data[pos + 2]} << 8) |
                     uint32_t{data[pos + 3]};
        pos += 4;
        return static_cast<int32_t>(v);
    }
    float readFloat() { return std::bit_cast<float>(readInt()); }
    // A 16-bit byte count, then that many bytes, one character per byte
    // (ISO-8859-1), returned as UTF-8.
    std::string readText() {
        const uint16_t n = static_cast<uint16_t>(readShort());
        require(n, 1);
        std::string text;
        text.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t c = data[pos + i];
            if (c < 0x80) {
                text.push_back(static_cast<char>(c));
            } else {
                text.push_back(static_cast<char>(0xC0 | (c >> 6)));
                text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        pos += n;
        return text;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

}  // namespace zun::tools::io
