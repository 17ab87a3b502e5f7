/*
 * Buffers channel bytes so the header's inline reads take fixed-size fields straight from memory,
 * with refill topping the buffer up when too few bytes remain. fill gathers whatever has arrived
 * without waiting and may grow the buffer. With waiting switched off, a read past the buffered
 * bytes throws instead of blocking. Every channel exception sets failed before it propagates.
 */
#include "network/client/DataInputStream.h"

#include <algorithm>
#include <utility>

#include "network/client/MalformedMessageException.h"
#include "tools/Exception.h"
#include "tools/Utf8.h"

namespace zun::network::client {

// The buffer holds at least 8 bytes, so take(8) for a long always fits. A maxBufferSize of 0, the
// default, is raised to the buffer size, so fill never grows the buffer.
DataInputStream::DataInputStream(ByteChannel& channel, size_t bufferSize, size_t maxBufferSize)
    : channel(channel),
      buffer(std::max<size_t>(bufferSize, 8)),
      maxBufferSize(std::max(maxBufferSize, buffer.size())),
      position(buffer.data()),
      end(buffer.data()) {}

// Only an empty buffer consults the channel, so a channel's pending end stays hidden until the
// buffered bytes are read.
size_t DataInputStream::available() {
    size_t buffered = static_cast<size_t>(end - position);
    if (buffered > 0) return buffered;
    try {
        return channel.available();
    } catch (...) {
        failed = true;
        throw;
    }
}

size_t DataInputStream::readChannel(uint8_t* out, size_t size) {
    // The message was framed shorter than its fields read: the stream cannot be followed.
    if (!waiting) throw MalformedMessageException("read past the buffered bytes of a message");
    try {
        return channel.read(out, size);
    } catch (...) {
        failed = true;
        throw;
    }
}

size_t DataInputStream::fill(size_t want) {
    if (heldBack) {
        failed = true;
        // The failure held back by an earlier fill is reported here, exactly once, and then
        // cleared.
        std::rethrow_exception(std::exchange(heldBack, nullptr));
    }
    if (want > maxBufferSize)
        throw MalformedMessageException("message of " + std::to_string(want) + " bytes, more than " +
                                        std::to_string(maxBufferSize));
    size_t held = static_cast<size_t>(end - position);
    // Moves the unread bytes to the front, so that buffer.size() - held is all free room after
    // end.
    if (position != buffer.data()) {
        std::memmove(buffer.data(), position, held);
        position = buffer.data();
        end = position + held;
    }
    if (want > buffer.size()) {
        // For example, a 2048-byte buffer with a maximum of 8192 and want 3000 gives max(3000,
        // min(4096, 8192)) = 4096.
        buffer.resize(std::max(want, std::min(buffer.size() * 2, maxBufferSize)));
        position = buffer.data();
        end = position + held;
    }
    const size_t before = held;
    while (held < buffer.size()) {
        size_t got;
        try {
            got = channel.readAvailable(end, buffer.size() - held);
        } catch (...) {
            // The end of the stream right behind the last bytes: those bytes
            // are read first, the end is reported by the next fill.
            if (held > before) {
                heldBack = std::current_exception();
                break;
            }
            failed = true;
            throw;
        }
        // Nothing more has arrived: return what is held, which may still be less than want.
        if (got == 0) break;
        end += got;
        held += got;
    }
    return held;
}

// Callers keep n at most buffer.size(): take asks for 8 bytes at most, and readFully only for
// sizes below the buffer size.
void DataInputStream::refill(size_t n) {
    size_t held = static_cast<size_t>(end - position);
    std::memmove(buffer.data(), position, held);
    position = buffer.data();
    end = position + held;
    while (held < n) {
        size_t got = readChannel(end, buffer.size() - held);
        end += got;
        held += got;
    }
}

void DataInputStream::readFully(uint8_t* out, size_t size) {
    size_t buffered = std::min(size, static_cast<size_t>(end - position));
    std::memcpy(out, position, buffered);
    position += buffered;
    out += buffered;
    size -= buffered;
    while (size > 0) {
        // A request at least as large as the buffer is read straight into out, bypassing the
        // buffer.
        if (size >= buffer.size()) {
            size_t got = readChannel(out, size);
            out += got;
            size -= got;
        } else {
            refill(size);
            std::memcpy(out, position, size);
            position += size;
            size = 0;
        }
    }
}

std::string DataInputStream::readString() {
    int16_t count = readShort();
    if (count < 0) throw MalformedMessageException("negative text length " + std::to_string(count));
    std::string text;
    if (count == 0) return text;
    size_t n = static_cast<size_t>(count);
    if (static_cast<size_t>(end - position) >= n) {
        text.assign(reinterpret_cast<const char*>(position), n);
        position += n;
    } else {
        text.resize(n);
        readFully(reinterpret_cast<uint8_t*>(text.data()), n);
    }
    if (!zun::tools::Utf8::isValid(text)) text = zun::tools::Utf8::sanitize(text);
    return text;
}

std::vector<int32_t> DataInputStream::readIntList() {
    int16_t count = readShort();
    if (count < 0) throw MalformedMessageException("negative list length " + std::to_string(count));
    // The vector is allocated before any element is read. count is at most 32767, so this is at
    // most 131068 bytes.
    std::vector<int32_t> values(static_cast<size_t>(count));
    for (int32_t& v : values) v = readInt();
    return values;
}

}  // namespace zun::network::client
