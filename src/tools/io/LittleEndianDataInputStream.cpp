/*
 * Decodes little-endian integers and floats from a borrowed std::istream one byte at a time.
 * read() maps the end of the stream to -1, and readUnsigned turns that into an EOF exception for
 * every multi-byte reader. The closed flag is checked by read() and readFully, so after close()
 * every reader throws.
 */
#include "tools/io/LittleEndianDataInputStream.h"

#include <bit>
#include <cmath>
#include <fstream>

#include "tools/Exception.h"

namespace zun::tools::io {

LittleEndianDataInputStream::LittleEndianDataInputStream(std::istream& in) : in(&in) {}

int32_t LittleEndianDataInputStream::read() {
    if (closed) throw IOException("Stream closed");
    int c = in->get();
    if (in->bad()) throw IOException("read error");
    // Comparing with the traits eof value keeps byte 0xFF, which get() returns as 255, from being
    // taken for the end.
    return c == std::char_traits<char>::eof() ? -1 : c;
}

uint8_t LittleEndianDataInputStream::readUnsigned() {
    int32_t c = read();
    if (c < 0) throw IOException("EOF");
    return static_cast<uint8_t>(c);
}

int8_t LittleEndianDataInputStream::readByte() { return static_cast<int8_t>(readUnsigned()); }

int16_t LittleEndianDataInputStream::readShort() {
    uint32_t low = readUnsigned();
    uint32_t high = readUnsigned();
    // The bytes 0x34 then 0x12 give 0x1234. The bytes 0xFF, 0xFF give 0xFFFF, which the cast turns
    // into -1.
    return static_cast<int16_t>(low | high << 8);
}

int32_t LittleEndianDataInputStream::readInt() {
    uint32_t value = 0;
    // Byte k goes to bits 8k to 8k+7, so the bytes 01 00 00 80 read as 0x80000001.
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(readUnsigned()) << shift;
    return static_cast<int32_t>(value);
}

float LittleEndianDataInputStream::readFloat() {
    float value = std::bit_cast<float>(readInt());
    return std::isnan(value) ? 0.0f : value;
}

void LittleEndianDataInputStream::readFully(std::vector<uint8_t>& bytes) { readFully(bytes.data(), bytes.size()); }

void LittleEndianDataInputStream::readFully(uint8_t* bytes, size_t size) {
    if (closed) throw IOException("Stream closed");
    if (size == 0) return;
    // A short read sets failbit, not badbit, so gcount decides EOF. A partly filled buffer
    // therefore still throws.
    in->read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
    if (in->bad()) throw IOException("read error");
    if (static_cast<size_t>(in->gcount()) != size) throw IOException("EOF");
}

void LittleEndianDataInputStream::close() {
    // Only an ifstream is closed; any other stream stays open for its owner, while the flag still
    // stops reading.
    if (auto* file = dynamic_cast<std::ifstream*>(in)) file->close();
    closed = true;
}

}  // namespace zun::tools::io
