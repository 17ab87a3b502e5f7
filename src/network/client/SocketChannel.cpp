/*
 * Wraps one POSIX TCP socket as a byte channel. The constructor resolves the host and tries each
 * address in turn until a connect succeeds. After that, read blocks for at most the stall timeout,
 * readAvailable and available never block, and write loops until every byte is sent. Errors are
 * thrown as zun::tools::IOException, and calls interrupted by a signal are retried. The stall
 * timeout is one value shared by every channel in the process.
 */
#include "network/client/SocketChannel.h"

#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "tools/Exception.h"

namespace zun::network::client {

using zun::tools::IOException;

namespace {

std::atomic<int32_t>& stallTimeout() {
    // A static local, set once to STALL_TIMEOUT_MS; it is atomic so that a test may change it
    // while another thread reads it.
    static std::atomic<int32_t> timeout{SocketChannel::STALL_TIMEOUT_MS};
    return timeout;
}

std::string errorText(int error) { return std::strerror(error); }

}  // namespace

SocketChannel::SocketChannel(const std::string& host, int32_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (status != 0) throw IOException(host + ": " + gai_strerror(status));
    int lastError = ECONNREFUSED;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        // SOCK_CLOEXEC keeps the socket from being inherited by a program started with exec.
        int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) {
            lastError = errno;
            continue;
        }
        int result;
        do {
            result = ::connect(s, a->ai_addr, a->ai_addrlen);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            fd = s;
            break;
        }
        lastError = errno;
        ::close(s);
    }
    freeaddrinfo(found);
    if (fd < 0) throw IOException(errorText(lastError) + " (" + host + ":" + service + ")");
}

SocketChannel::SocketChannel(int fd) : fd(fd) {}

SocketChannel::~SocketChannel() {
    if (fd >= 0) ::close(fd);
}

size_t SocketChannel::read(uint8_t* buffer, size_t size) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, getStallTimeout());
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw IOException("Connection read failed: " + errorText(errno));
        }
        // A poll that times out means no byte arrived within the stall timeout, so read throws
        // rather than wait longer.
        if (ready == 0)
            throw IOException("Connection stalled: no data for " + std::to_string(getStallTimeout()) + " ms");
        ssize_t n = ::recv(fd, buffer, size, 0);
        if (n > 0) return static_cast<size_t>(n);
        if (n == 0) throw IOException("Connection closed by the peer");
        // EAGAIN after poll reported readiness goes back to poll rather than failing.
        if (errno == EINTR || errno == EAGAIN) continue;
        throw IOException("Connection read failed: " + errorText(errno));
    }
}

size_t SocketChannel::available() {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, 0);
    if (ready <= 0) return 0;
    int count = 0;
    // When the count cannot be read, returning 1 still prompts the caller to read, and that read
    // reports the end or the error.
    if (::ioctl(fd, FIONREAD, &count) != 0) return 1;
    // Readable with nothing to read: the stream has ended or failed.
    return count > 0 ? static_cast<size_t>(count) : 1;
}

size_t SocketChannel::readAvailable(uint8_t* buffer, size_t size) {
    for (;;) {
        ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (n > 0) return static_cast<size_t>(n);
        if (n == 0) throw IOException("Connection closed by the peer");
        // Nothing is queued: 0 lets the caller stop for now, where read would wait.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        if (errno != EINTR) throw IOException("Connection read failed: " + errorText(errno));
    }
}

void SocketChannel::waitForData(int32_t timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    // Only EINTR repeats the wait. A negative timeout waits without limit, and readiness, timeout
    // and error all simply return.
    while (::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs) < 0 && errno == EINTR) {
    }
}

void SocketChannel::write(const uint8_t* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE, which would end the process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException("Connection write failed: " + errorText(errno));
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void SocketChannel::shutdown() {
    // Shuts both directions without closing: the descriptor stays valid until the destructor, and
    // a pending or later read sees the stream end.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void SocketChannel::setStallTimeoutForTests(int32_t milliseconds) {
    // Zero or a negative value restores the default.
    stallTimeout() = milliseconds > 0 ? milliseconds : STALL_TIMEOUT_MS;
}

int32_t SocketChannel::getStallTimeout() { return stallTimeout(); }

}  // namespace zun::network::client
