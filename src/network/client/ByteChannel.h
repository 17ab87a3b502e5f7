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
    // Reads what can be read without waiting, at most size bytes: 0 when
    // nothing has arrived; throws zun::tools::IOException as read does.
    virtual size_t readAvailable(uint8_t* buffer, size_t size) {
        const size_t ready = available();
        return ready == 0 ? 0 : read(buffer, ready < size ? ready : size);
    }
    // Waits until a read can start (data, the end or a failure), at most
    // timeoutMs milliseconds; without a bound when timeoutMs is negative.
    virtual void waitForData(int32_t /*timeoutMs*/) {}
    // Writes all the bytes or throws zun::tools::IOException.
    virtual void write(const uint8_t* data, size_t size) = 0;
};

}  // namespace zun::network::client
