#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "network/client/ClientEventInterpreter.h"
#include "network/client/ClientEventListener.h"
#include "network/client/DataInputStream.h"
#include "network/client/DataOutputStream.h"
#include "network/client/ServerEventDispatcher.h"
#include "network/client/SocketChannel.h"

namespace zun::network::client {

// The client end of the one connection to the game server: the socket, its
// buffered streams, the listener list, the request writer and the event
// reader. processEvent() delivers, once per game-loop iteration, the messages
// that have arrived whole, for about POLL_BUDGET_US; it never waits for the
// rest of one.
class NetworkClient {
public:
    static constexpr int32_t DEFAULT_PORT = 1234;
    // How long one poll delivers messages before it leaves the rest for the
    // next: a server that keeps sending cannot stop the frames. The clock is
    // read after BUDGET_CHECK_STRIDE messages or once the messages since the
    // last reading hold BUDGET_CHECK_BYTES, whichever comes first, so a poll
    // lasts at most the budget plus the delivery of fewer than
    // BUDGET_CHECK_STRIDE messages holding together fewer than
    // BUDGET_CHECK_BYTES, and of one more (at most MessageTable::MAX_EVENT_BYTES).
    static constexpr int64_t POLL_BUDGET_US = 8000;
    // Most messages delivered between two looks at the clock.
    static constexpr uint32_t BUDGET_CHECK_STRIDE = 64;
    // Most bytes of messages delivered before the clock is looked at again:
    // a large message costs its texts' length, far more than a small one.
    static constexpr size_t BUDGET_CHECK_BYTES = 4096;

    // Resolves the host and connects, blocking; throws zun::tools::IOException
    // when the host cannot be resolved or the connection cannot be made.
    NetworkClient(const std::string& host, int32_t port);
    explicit NetworkClient(const std::string& host) : NetworkClient(host, DEFAULT_PORT) {}
    // Over a channel that is already connected (tests, other transports).
    explicit NetworkClient(std::unique_ptr<ByteChannel> channel);
    virtual ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // Reads and delivers messages on a thread of its own instead of polling;
    // the game does not use it.
    virtual void start();
    virtual ServerEventDispatcher& getServerEventDispatcher() { return serverEventDispatcher; }
    // Appended; no test for duplicates.
    virtual void addEventListener(ClientEventListener* listener) { listeners.push_back(listener); }
    // The reader thread's body: reads messages until the connection fails.
    virtual void run();
    // Takes what the socket holds without waiting and delivers the messages
    // that have arrived whole, in order, until the poll budget is found spent
    // (bounded as told at POLL_BUDGET_US); the rest, and a message that has
    // partly arrived, stay buffered for a later poll.
    // Never throws. A closed or reset connection, a message that cannot be
    // valid, or one not whole within the stall timeout of its first byte
    // breaks the connection: the listeners hear connectionBroken() once and
    // later polls read nothing.
    virtual void processEvent();

    bool isConnectionBroken() const { return serverEventDispatcher.isConnectionBroken(); }

private:
    void setUp();
    // Delivers the messages that have arrived whole, reading without waiting,
    // until the poll budget is spent; returns whether a message has begun to
    // arrive and is not whole yet.
    bool deliverArrived();
    // Milliseconds left for the message that has begun to arrive; negative
    // when none has.
    int64_t timeLeft() const;
    // Ends the connection after the server sent what cannot be followed.
    void shutdownChannel();

    std::unique_ptr<ByteChannel> channel;
    std::vector<ClientEventListener*> listeners;
    ClientEventInterpreter interpreter;
    DataOutputStream output;
    DataInputStream input;
    ServerEventDispatcher serverEventDispatcher;
    std::thread reader;
    // When the first byte of the message not yet whole was seen (steady clock, ms), or -1.
    int64_t messageStarted = -1;
};

}  // namespace zun::network::client
