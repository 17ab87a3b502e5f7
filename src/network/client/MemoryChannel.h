#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "network/client/ByteChannel.h"

namespace zun::network::client {

// A channel over bytes held in memory: reads take the given bytes and then
// report the end of the stream; writes are collected.
class MemoryChannel : public ByteChannel {
public:
    explicit MemoryChannel(std::string_view input = {}, size_t chunk = SIZE_MAX);

    size_t read(uint8_t* buffer, size_t size) override;
    size_t available() override;
    void write(const uint8_t* data, size_t size) override;

    // Starts over with new input.
    void reset(std::string_view input);
    // Starts over with the same input.
    void rewind() { position = 0; }
    // Makes every later write fail, as a closed connection does.
    void failWrites(bool fail) { writesFail = fail; }
    std::string written;

private:
    std::string input;
    size_t position = 0;
    size_t chunk;
    bool writesFail = false;
};

}  // namespace zun::network::client
