// Feeds arbitrary bytes to the connection's poll through a real socket, in
// pieces of random size with a poll after each: the first byte seeds the piece
// sizes (1 to 64 bytes), the rest is the server's event stream. Every poll
// must return, every text delivered must be valid UTF-8, a broken connection
// is heard once, and once the sender closes, the connection ends broken. A
// poll delivers for a time budget, so how many polls the end takes depends on
// the machine: the end is awaited with a deadline, not in a number of polls.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ThrowOnceListener.h"
#include "network/client/NetworkClient.h"
#include "network/client/SocketChannel.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    if (size == 0 || size > 65536) return 0;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    uint32_t seed = data[0] * 2654435761u + 1;
    zun::network::client::NetworkClient client(std::make_unique<zun::network::client::SocketChannel>(ends[0]));
    fuzzsupport::ThrowOnceListener listener;
    client.addEventListener(&listener);
    for (size_t at = 1; at < size;) {
        seed = seed * 1664525u + 1013904223u;
        size_t piece = 1 + (seed >> 16) % 64;
        if (piece > size - at) piece = size - at;
        if (send(ends[1], data + at, piece, MSG_NOSIGNAL) != static_cast<ssize_t>(piece)) break;
        at += piece;
        client.processEvent();
    }
    // The sender goes: what is left is read, and the end breaks the connection.
    close(ends[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!client.isConnectionBroken()) {
        if (std::chrono::steady_clock::now() > deadline) __builtin_trap();
        client.processEvent();
    }
    for (const auto& call : listener.calls)
        if (!zun::tools::Utf8::isValid(call)) __builtin_trap();
    if (listener.brokenCount != 1) __builtin_trap();
    return 0;
}
