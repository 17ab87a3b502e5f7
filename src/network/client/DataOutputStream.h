#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "network/client/ByteChannel.h"

namespace zun::network::client {

// Buffered big-endian writes of the protocol's field encodings. Bytes leave
// on flush, or earlier when the buffer fills; a failed write discards what
// was buffered and throws zun::tools::IOException.
class DataOutputStream {
public:
    static constexpr size_t DEFAULT_BUFFER_SIZE = 512;
    // The largest byte count a wire string can state.
    static constexpr size_t MAX_STRING_BYTES = 65535;

    explicit DataOutputStream(ByteChannel& channel, size_t bufferSize = DEFAULT_BUFFER_SIZE);
    DataOutputStream(const DataOutputStream&) = delete;
    DataOutputStream& operator=(const DataOutputStream&) = delete;

    void writeByte(int8_t v) { put(static_cast<uint8_t>(v)); }
    void writeShort(int16_t v) {
        uint16_t u = static_cast<uint16_t>(v);
        uint8_t b[2] = {uint8_t(u >> 8), uint8_t(u)};
        writeBytes(b, 2);
    }
    void writeInt(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        uint8_t b[4] = {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
        writeBytes(b, 4);
    }
    void writeLong(int64_t v) {
        uint64_t u = static_cast<uint64_t>(v);
        uint8_t b[8];
        for (int i = 7; i >= 0; --i, u >>= 8) b[i] = uint8_t(u);
        writeBytes(b, 8);
    }
    // A wire string: the UTF-8 byte count in 16 bits, then the bytes. Invalid
    // UTF-8 is sent with U+FFFD in its place; a text longer than 65535 bytes is
    // cut at the last whole character that fits, so the count stays true.
    void writeString(std::string_view text);
    void writeBytes(const uint8_t* data, size_t size);
    void flush();

    // The bytes of text that writeString sends after the count.
    static std::string_view limitString(std::string_view text);

private:
    void put(uint8_t b) {
        if (used == buffer.size()) drain();
        buffer[used++] = b;
    }
    // Writes the buffered bytes to the channel.
    void drain();

    ByteChannel& channel;
    std::vector<uint8_t> buffer;
    size_t used = 0;
};

}  // namespace zun::network::client
