/*
 * A loopback TCP server that accepts one client and plays a parsed script against it. play runs
 * the script on the server thread, while a reader thread decodes the client's requests, records
 * them as text lines and sends the answers set up by on/once steps and by logout requests. The
 * requests, the error and the reply list are guarded by mutex, and the condition variable changed
 * wakes the expect steps and the waitForRequests callers when they change. Each session's
 * sendMutex keeps an answer from landing inside a message that is sent in parts. Call listen, then
 * start; the destructor joins the thread.
 */
#include "TestServer.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <fnmatch.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "WireCodec.h"

namespace quilmar::testserver {

// Per-connection state that lives on serveOne's stack and is shared by the script thread and the
// reader thread. stop ends the reader, serving is set by a serve step, and gone is set by the
// reader when the stream ends.
struct TestServer::Session {
    int fd = -1;
    std::mutex sendMutex;
    std::atomic<bool> stop{false};
    std::atomic<bool> serving{false};
    std::atomic<bool> gone{false};
    // The index into requests after which the next expect step searches; it is read and written
    // only under mutex.
    size_t matched = 0;  // requests consumed by expect steps
    size_t logins = 0;   // logins read so far (the reader's own)
    // The answers of the "on" and "once" steps reached so far.
    struct Reply {
        std::string pattern;
        std::string bytes;
        bool once = false;
        bool used = false;
    };
    std::vector<Reply> replies;  // guarded by mutex
};

namespace {

// A pattern with "(" matches the whole recorded line ("*" for any text); a
// plain request name matches every request of that name.
bool matches(const std::string& pattern, const std::string& line) {
    // With a "(" in it, the pattern is matched by fnmatch against the whole line:
    // REQUEST_PRICE_LJJI(*,3) matches REQUEST_PRICE_LJJI(5,3). The plain-name form also compares
    // the "(", so REQUEST_X does not match REQUEST_XY(1).
    if (pattern.find('(') != std::string::npos) return ::fnmatch(pattern.c_str(), line.c_str(), 0) == 0;
    return line.compare(0, pattern.size() + 1, pattern + "(") == 0;
}

const std::string LOGOUT_REQUEST = "REQUEST_LOGOUT_L";

}  // namespace

// Works out before play starts which digest each login should carry. Each expect LOGIN_LLL takes
// the most recent digest step before it, or an empty text if there is none. For the steps digest
// A, expect LOGIN_LLL, digest B, expect LOGIN_LLL, loginDigests is {A, B} and lastDigest is B.
TestServer::TestServer(std::vector<Step> script, std::function<void(const std::string&)> record)
    : script(std::move(script)), record(std::move(record)) {
    for (const Step& step : this->script) {
        if ((step.kind == Step::EXPECT && step.name == LOGOUT_REQUEST) ||
            (step.kind == Step::REPLY && matches(step.name, LOGOUT_REQUEST + "()")))
            scriptTakesLogout = true;
        if (step.kind == Step::DIGEST) lastDigest = step.name;
        if (step.kind == Step::EXPECT && step.name == "LOGIN_LLL") loginDigests.push_back(lastDigest);
    }
}

// The server thread is joined first, so the listener stays open for as long as serveOne may still
// use it.
TestServer::~TestServer() {
    join();
    if (listener >= 0) ::close(listener);
}

// A wanted port of 0 lets the system choose a free port; getsockname then reads back the port
// actually bound. The socket listens on the loopback address only.
void TestServer::listen(int wanted) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(wanted));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0)
        throw std::runtime_error("cannot listen on port " + std::to_string(wanted) + ": " + std::strerror(errno));
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
}

// Must follow listen. The thread serves exactly one connection and then ends.
void TestServer::start() {
    thread = std::thread([this] {
        // Named before its first log line.
        pthread_setname_np(pthread_self(), "server");
        serveOne();
    });
}

void TestServer::join() {
    if (thread.joinable()) thread.join();
}

std::vector<std::string> TestServer::getRequests() const {
    std::lock_guard lock(mutex);
    return requests;
}

// Returns false if fewer than count requests have arrived by the timeout. serveOne clears the list
// when a client is accepted.
bool TestServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return requests.size() >= count; });
}

std::string TestServer::getError() const {
    std::lock_guard lock(mutex);
    return error;
}

void TestServer::sendAll(Session& session, const std::string& bytes) {
    std::lock_guard lock(session.sendMutex);
    sendLocked(session, bytes);
}

// The caller must hold sendMutex. A failed send gives up quietly and leaves the rest unsent;
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void TestServer::sendLocked(Session& session, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(session.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client has gone; the reader notices
        done += static_cast<size_t>(n);
    }
}

void TestServer::readRequests(Session& session) {
    std::string pending;
    char buffer[4096];
    while (!session.stop) {
        pollfd p{session.fd, POLLIN, 0};
        // The 50 ms poll timeout lets the loop see stop within about 50 ms even when the client
        // sends nothing.
        int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        ssize_t n = ::recv(session.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t pos = 0;
        try {
            // Decodes every complete message in pending. pos marks the bytes consumed, and any
            // partial message left after it waits for the next recv.
            while (auto message = WireCodec::decodeRequest(pending, pos)) {
                // The recorded line never carries the digest itself. It shows *** when no digest
                // is expected, and otherwise =digest or !=digest. The nth login is compared
                // against the nth expected digest, and any later login against lastDigest.
                if (message->name == "LOGIN_LLL" && message->values.size() == 2) {
                    const std::string& expected =
                        session.logins < loginDigests.size() ? loginDigests[session.logins] : lastDigest;
                    ++session.logins;
                    const std::string* sent = std::get_if<std::string>(&message->values[1]);
                    if (expected.empty()) message->values[1] = std::string("***");
                    else message->values[1] = std::string(sent != nullptr && *sent == expected ? "=digest" : "!=digest");
                }
                std::string line = message->toText();
                // Decided before the request is published: a script step that
                // answers it and then starts serving must not see it answered twice.
                const bool answerLogout =
                    message->name == LOGOUT_REQUEST && (session.serving || !scriptTakesLogout);
                if (record) record(line);
                std::vector<std::string> answers;
                {
                    std::lock_guard lock(mutex);
                    requests.push_back(line);
                    for (Session::Reply& reply : session.replies) {
                        if ((reply.once && reply.used) || !matches(reply.pattern, line)) continue;
                        reply.used = true;
                        answers.push_back(reply.bytes);
                    }
                }
                for (const std::string& bytes : answers) sendAll(session, bytes);
                changed.notify_all();
                if (answerLogout)
                    sendAll(session, WireCodec::encodeEvent("LOGOUT_BI", {int64_t(0), int64_t(0)}));
            }
        } catch (const WireError& e) {
            // A stream that cannot be decoded is recorded as a single UNREADABLE line, and reading
            // stops.
            std::string line = std::string("UNREADABLE(") + e.what() + ")";
            if (record) record(line);
            {
                std::lock_guard lock(mutex);
                requests.push_back(line);
            }
            changed.notify_all();
            break;  // the stream cannot be followed further
        }
        pending.erase(0, pos);
    }
    {
        // Set under the lock that the waiters test it under: set between a
        // waiter's test and its sleep, the wake-up would be lost.
        std::lock_guard lock(mutex);
        session.gone = true;
    }
    changed.notify_all();
}

void TestServer::floodWith(Session& session, const Step& flood, const std::string& message) {
    // An empty message is never sent, because the loop that builds the block below would otherwise
    // never end.
    if (message.empty()) return;
    // A small send buffer: an answer to a request waits behind little of the
    // flood on this side, and the flood still outruns any client.
    const int sendBuffer = 64 * 1024;
    ::setsockopt(session.fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    // The block holds as many whole copies as fit in flood.number bytes, and at least one. With a
    // 100-byte message and 350 bytes, it holds 3 copies (300 bytes); with 0 bytes, it holds 1
    // copy.
    std::string block;
    do block += message;
    while (block.size() + message.size() <= static_cast<size_t>(std::max<int64_t>(flood.number, 0)));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(flood.duration);
    while (!session.gone && std::chrono::steady_clock::now() < end) {
        // Each block goes out through sendAll, so answers to requests fall only between blocks.
        sendAll(session, block);
        if (flood.pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(flood.pause));
    }
}

bool TestServer::play(Session& session) {
    // A value of -1 means the modifier is off. Modifiers apply only to the next SEND and are
    // cleared after it; flood wins over trickle, and trickle wins over split.
    int64_t splitAt = -1, splitPause = 0, tricklePause = -1;
    const Step* flood = nullptr;
    // Reply steps before the first step that waits are in force before the
    // first request is read (serveOne): a client that asks at once is answered.
    bool waited = false;
    for (const Step& step : script) {
        if (step.kind == Step::EXPECT || step.kind == Step::SLEEP) waited = true;
        switch (step.kind) {
            case Step::SEND:
                // A message sent in parts holds the send lock throughout, so that
                // no answer to a request lands inside it.
                if (flood != nullptr) {
                    floodWith(session, *flood, step.bytes);
                } else if (tricklePause >= 0) {
                    std::lock_guard whole(session.sendMutex);
                    for (size_t i = 0; i < step.bytes.size() && !session.gone; ++i) {
                        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(tricklePause));
                        sendLocked(session, step.bytes.substr(i, 1));
                    }
                } else if (splitAt >= 0 && static_cast<size_t>(splitAt) < step.bytes.size()) {
                    std::lock_guard whole(session.sendMutex);
                    sendLocked(session, step.bytes.substr(0, static_cast<size_t>(splitAt)));
                    std::this_thread::sleep_for(std::chrono::milliseconds(splitPause));
                    sendLocked(session, step.bytes.substr(static_cast<size_t>(splitAt)));
                } else {
                    sendAll(session, step.bytes);
                }
                splitAt = tricklePause = -1;
                flood = nullptr;
                break;
            case Step::FLOOD:
                flood = &step;
                break;
            case Step::SPLIT:
                splitAt = step.number;
                splitPause = step.pause;
                break;
            case Step::TRICKLE:
                tricklePause = step.pause;
                break;
            case Step::DIGEST:
                break;  // taken in at construction (loginDigests)
            case Step::SLEEP:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.number));
                break;
            case Step::EXPECT: {
                std::unique_lock lock(mutex);
                bool arrived = false;
                // Takes the first request of that name at or after matched. Requests it passes
                // over are skipped for good: with [A(), B()] recorded, expect B sets matched to 2,
                // and a later expect A waits for a new A. A client that leaves, or 60 s without a
                // match, counts as a failure.
                changed.wait_for(lock, std::chrono::seconds(60), [&] {
                    for (size_t i = session.matched; i < requests.size(); ++i)
                        if (requests[i].compare(0, step.name.size() + 1, step.name + "(") == 0) {
                            session.matched = i + 1;
                            arrived = true;
                            return true;
                        }
                    return session.gone.load();
                });
                if (!arrived) {
                    error = "line " + std::to_string(step.line) + ": " + step.name + " did not arrive";
                    return false;
                }
                break;
            }
            case Step::RESET: {
                // With lingering on and a zero timeout, the close in serveOne resets the
                // connection instead of ending it in order.
                linger hard{1, 0};
                ::setsockopt(session.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                return false;
            }
            case Step::CLOSE:
                return false;
            // Once serving is set, logout requests are answered automatically, even when the
            // script takes them itself.
            case Step::SERVE:
                session.serving = true;
                return true;
            case Step::REPLY: {
                // The reply steps before the first wait were already installed by serveOne, so
                // they are not added a second time here.
                if (!waited) break;
                std::lock_guard lock(mutex);
                session.replies.push_back({step.name, step.bytes, step.once});
                break;
            }
        }
    }
    // Reaching the end of the script without close or reset keeps the connection open, but serving
    // stays unset.
    return true;
}

void TestServer::serveOne() {
    Session session;
    // Accepts a single client; if accept4 fails, nothing is recorded and the thread ends.
    session.fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (session.fd < 0) return;
    {
        std::lock_guard lock(mutex);
        requests.clear();
        error.clear();
    }
    for (const Step& step : script) {
        if (step.kind == Step::EXPECT || step.kind == Step::SLEEP) break;
        if (step.kind == Step::REPLY) session.replies.push_back({step.name, step.bytes, step.once});
    }
    std::thread reader([&] {
        pthread_setname_np(pthread_self(), "server-reader");
        readRequests(session);
    });
    bool stayOpen = play(session);
    if (stayOpen) {
        // Keep recording until the client leaves.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return session.gone.load(); });
    }
    // The reader is stopped and joined before the socket is closed, so it never polls a closed
    // descriptor, and before session leaves scope, since the reader holds it by reference.
    session.stop = true;
    reader.join();
    ::close(session.fd);
}

}  // namespace quilmar::testserver
