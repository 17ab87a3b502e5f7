#pragma once

#include <cstddef>
#include <cstdint>

namespace zun::network::client {

// The byte transport under the connection's buffered streams: the socket in
// the program, a byte array in tests, fuzzing and benchmarks.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // Reads at least one and at most size bytes, waiting for them; throws
    // zun::tools::IOException at the end of the stream or on a failure.
    virtual size_t read(uint8_t* buffer, size_t size) = 0;
    // Bytes that can be read without waiting. An ended or failed stream counts
    // as readable, so that the next read reports it instead of it going unseen.
    virtual size_t available() = 0;
    // Waits, without a bound, until a read can start (data, the end or a failure).
    virtual void waitForData() {}
    // Writes all the bytes or throws zun::tools::IOException.
    virtual void write(const uint8_t* data, size_t size) = 0;
};

}  // namespace zun::network::client
