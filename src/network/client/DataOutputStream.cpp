/*
 * writeBytes copies as much as fits, drains a full buffer to the channel and carries on.
 * writeString repairs and trims a text before writing its count, so the count matches the bytes
 * sent.
 */
#include "network/client/DataOutputStream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/Utf8.h"

namespace zun::network::client {

DataOutputStream::DataOutputStream(ByteChannel& channel, size_t bufferSize)
    : channel(channel), buffer(std::max<size_t>(bufferSize, 8)) {}

void DataOutputStream::writeBytes(const uint8_t* data, size_t size) {
    while (size > 0) {
        if (used == buffer.size()) drain();
        size_t n = std::min(size, buffer.size() - used);
        std::memcpy(buffer.data() + used, data, n);
        used += n;
        data += n;
        size -= n;
    }
}

std::string_view DataOutputStream::limitString(std::string_view text) {
    if (text.size() <= MAX_STRING_BYTES) return text;
    size_t cut = MAX_STRING_BYTES;
    // Back to the first byte of the character that would be split.
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

void DataOutputStream::writeString(std::string_view text) {
    // repaired owns the sanitized bytes that text then views, so it must live until the writes
    // below are done.
    std::string repaired;
    if (!zun::tools::Utf8::isValid(text)) {
        repaired = zun::tools::Utf8::sanitize(text);
        text = repaired;
    }
    std::string_view bytes = limitString(text);
    writeShort(static_cast<int16_t>(static_cast<uint16_t>(bytes.size())));
    writeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void DataOutputStream::drain() {
    size_t n = used;
    used = 0;  // a failed write loses the buffered bytes with the request
    if (n > 0) channel.write(buffer.data(), n);
}

void DataOutputStream::flush() { drain(); }

}  // namespace zun::network::client
