#pragma once

#include <cstdint>
#include <string>

#include "network/client/ByteChannel.h"

namespace zun::network::client {

// A connected TCP socket. Reads wait for data, but a peer that sends nothing
// for longer than the stall timeout while a read waits counts as gone;
// readAvailable never waits. Writes never raise SIGPIPE.
class SocketChannel : public ByteChannel {
public:
    // The longest wait for the rest of a message that has begun to arrive, in all.
    static constexpr int32_t STALL_TIMEOUT_MS = 30000;

    // Resolves the host and connects to it, blocking until done; throws
    // zun::tools::IOException naming the host when either fails.
    SocketChannel(const std::string& host, int32_t port);
    // Takes over an already connected socket.
    explicit SocketChannel(int fd);
    ~SocketChannel() override;
    SocketChannel(const SocketChannel&) = delete;
    SocketChannel& operator=(const SocketChannel&) = delete;

    size_t read(uint8_t* buffer, size_t size) override;
    size_t available() override;
    size_t readAvailable(uint8_t* buffer, size_t size) override;
    void waitForData(int32_t timeoutMs) override;
    void write(const uint8_t* data, size_t size) override;

    // Ends both directions; later reads and writes fail.
    void shutdown();
    int getDescriptor() const { return fd; }

    // The stall timeout of every socket from now on (tests lower it); a value
    // of 0 or less restores STALL_TIMEOUT_MS.
    static void setStallTimeoutForTests(int32_t milliseconds);
    static int32_t getStallTimeout();

private:
    int fd = -1;
};

}  // namespace zun::network::client
