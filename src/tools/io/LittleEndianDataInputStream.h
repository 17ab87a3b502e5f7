#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

namespace zun::tools::io {

// Little-endian numbers from a byte stream that the caller keeps alive. Every
// reader but read() throws IOException ("EOF") at the end of the stream, and
// every one throws IOException once the stream is closed.
class LittleEndianDataInputStream {
public:
    explicit LittleEndianDataInputStream(std::istream& in);

    // The next byte as 0..255, or -1 at the end.
    int32_t read();
    int8_t readByte();
    // Low byte first.
    int16_t readShort();
    // Lowest byte first.
    int32_t readInt();
    // The bits of readInt; a NaN pattern reads as 0.0.
    float readFloat();
    // Fills bytes whole.
    void readFully(std::vector<uint8_t>& bytes);
    void readFully(uint8_t* bytes, size_t size);
    // Closes a file stream; no reading afterwards.
    void close();

private:
    uint8_t readUnsigned();

    std::istream* in;
    bool closed = false;
};

}  // namespace zun::tools::io
