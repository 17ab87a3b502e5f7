#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "network/client/ByteChannel.h"

namespace zun::network::client {

// Buffered big-endian reads of the protocol's field encodings. A read waits
// until its bytes are there, unless waiting is switched off; a failure of the
// channel is remembered (hasFailed) and passed on as zun::tools::IOException.
// fill() gathers bytes without waiting, for reads that follow once a whole
// message is buffered.
class DataInputStream {
public:
    static constexpr size_t DEFAULT_BUFFER_SIZE = 2048;

    // The buffer starts at bufferSize bytes and grows, for fill(), up to maxBufferSize.
    explicit DataInputStream(ByteChannel& channel, size_t bufferSize = DEFAULT_BUFFER_SIZE, size_t maxBufferSize = 0);
    DataInputStream(const DataInputStream&) = delete;
    DataInputStream& operator=(const DataInputStream&) = delete;

    // Bytes in the buffer plus those the channel can give without waiting.
    size_t available();
    bool hasFailed() const { return failed; }
    // Waits, at most timeoutMs (negative: without a bound), until the channel
    // has bytes; at once when the buffer holds some.
    void waitForData(int32_t timeoutMs) {
        if (position == end) channel.waitForData(timeoutMs);
    }

    // The buffered bytes not read yet.
    const uint8_t* peek() const { return position; }
    size_t buffered() const { return static_cast<size_t>(end - position); }
    // Takes, without waiting, what the channel has, with room for at least want
    // buffered bytes; returns the bytes buffered. Throws MalformedMessageException
    // when want is past the largest buffer. A failure of the channel (its end)
    // right after new bytes is thrown by the next call, so those bytes are read first.
    size_t fill(size_t want);
    // With waiting off, a read past the buffered bytes throws instead of waiting.
    void setWaiting(bool wait) { waiting = wait; }

    int8_t readByte() { return static_cast<int8_t>(take(1)[0]); }
    bool readBoolean() { return take(1)[0] != 0; }
    int16_t readShort() {
        const uint8_t* p = take(2);
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
    }
    int32_t readInt() {
        const uint8_t* p = take(4);
        return static_cast<int32_t>(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
    int64_t readLong() {
        const uint8_t* p = take(8);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
        return static_cast<int64_t>(v);
    }
    float readFloat() {
        uint32_t bits = static_cast<uint32_t>(readInt());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // A wire string: a signed 16-bit byte count, then that many bytes of
    // UTF-8; invalid sequences become U+FFFD. A negative count throws
    // MalformedMessageException before anything is allocated.
    std::string readString();
    // A signed 16-bit count, then that many 32-bit integers; a negative count
    // throws MalformedMessageException.
    std::vector<int32_t> readIntList();
    // Exactly size bytes.
    void readFully(uint8_t* out, size_t size);

private:
    // Pointer to n (at most the buffer size) buffered bytes, consumed.
    const uint8_t* take(size_t n) {
        if (static_cast<size_t>(end - position) < n) refill(n);
        const uint8_t* p = position;
        position += n;
        return p;
    }
    // Reads until at least n bytes are buffered.
    void refill(size_t n);
    size_t readChannel(uint8_t* out, size_t size);

    ByteChannel& channel;
    std::vector<uint8_t> buffer;
    size_t maxBufferSize;
    uint8_t* position;
    uint8_t* end;
    bool failed = false;
    bool waiting = true;
    // The channel's failure met by a fill() that had gathered bytes first.
    std::exception_ptr heldBack;
};

}  // namespace zun::network::client
