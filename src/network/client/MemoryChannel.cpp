/*
 * Reads hand out at most chunk bytes from position and throw once position reaches the end of
 * input. Writes append to written unless failWrites is set.
 */
#include "network/client/MemoryChannel.h"

#include <algorithm>
#include <cstring>

#include "tools/Exception.h"

namespace zun::network::client {

MemoryChannel::MemoryChannel(std::string_view input, size_t chunk)
    : input(input), chunk(chunk == 0 ? 1 : chunk) {}

size_t MemoryChannel::read(uint8_t* buffer, size_t size) {
    if (position >= input.size()) throw zun::tools::IOException("End of stream");
    size_t n = std::min({size, input.size() - position, chunk});
    std::memcpy(buffer, input.data() + position, n);
    position += n;
    return n;
}

size_t MemoryChannel::available() { return input.size() - position; }

void MemoryChannel::write(const uint8_t* data, size_t size) {
    if (writesFail) throw zun::tools::IOException("Broken pipe");
    written.append(reinterpret_cast<const char*>(data), size);
}

void MemoryChannel::reset(std::string_view bytes) {
    input.assign(bytes);
    position = 0;
}

}  // namespace zun::network::client
