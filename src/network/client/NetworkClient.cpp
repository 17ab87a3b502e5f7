#include "network/client/NetworkClient.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

#include "network/client/MalformedMessageException.h"
#include "network/client/MessageTable.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"

namespace zun::network::client {

using zun::tools::Logger;

namespace {

int64_t steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

zun::tools::IOException stalled() {
    return zun::tools::IOException("Connection stalled: a message did not arrive whole within " +
                                   std::to_string(SocketChannel::getStallTimeout()) + " ms");
}

}  // namespace

NetworkClient::NetworkClient(const std::string& host, int32_t port)
    : channel(std::make_unique<SocketChannel>(host, port)),
      interpreter(listeners),
      output(*channel),
      input(*channel, DataInputStream::DEFAULT_BUFFER_SIZE, MessageTable::MAX_EVENT_BYTES),
      serverEventDispatcher(output, listeners) {
    Logger::println("Connected to " + host);
    setUp();
}

NetworkClient::NetworkClient(std::unique_ptr<ByteChannel> connected)
    : channel(std::move(connected)),
      interpreter(listeners),
      output(*channel),
      input(*channel, DataInputStream::DEFAULT_BUFFER_SIZE, MessageTable::MAX_EVENT_BYTES),
      serverEventDispatcher(output, listeners) {
    setUp();
}

void NetworkClient::setUp() {
    // Messages are read once whole: a read that would wait is a framing fault.
    input.setWaiting(false);
    Logger::println("input and output stream established");
}

NetworkClient::~NetworkClient() {
    if (reader.joinable()) {
        // Ends the reader's wait so that it can be joined.
        if (auto* socket = dynamic_cast<SocketChannel*>(channel.get())) socket->shutdown();
        reader.join();
    }
}

void NetworkClient::start() {
    if (reader.joinable()) return;
    Logger::println("waiting for events");
    reader = std::thread([this] {
        // Named before its first line: the log's lines name the thread that writes them.
        pthread_setname_np(pthread_self(), "net-reader");
        run();
    });
}

void NetworkClient::run() {
    try {
        for (;;) {
            // Silence between messages is no stall: only a started message is bounded.
            const int64_t left = timeLeft();
            if (messageStarted >= 0 && left <= 0) throw stalled();
            input.waitForData(static_cast<int32_t>(left));
            deliverArrived();
        }
    } catch (const std::exception& e) {
        // Two lines: the log writes a line feed inside a message as an escape.
        Logger::println("Thread ended due to broken connection:");
        Logger::println(e.what());
        zun::tools::PrintStream::standardError().print(zun::tools::Exception::stackTraceOf(e));
    }
}

bool NetworkClient::deliverArrived() {
    const auto due = std::chrono::steady_clock::now() + std::chrono::microseconds(POLL_BUDGET_US);
    // Messages and their bytes delivered since the clock was last read.
    uint32_t messages = 0;
    size_t bytes = 0;
    for (;;) {
        MessageTable::Frame frame = MessageTable::frame(input.peek(), input.buffered());
        while (!frame.complete) {
            const size_t before = input.buffered();
            if (input.fill(frame.length) == before) {
                if (before == 0) {
                    messageStarted = -1;
                    return false;
                }
                if (messageStarted < 0) messageStarted = steadyMillis();
                return true;
            }
            frame = MessageTable::frame(input.peek(), input.buffered());
        }
        messageStarted = -1;
        const int32_t id = input.readShort();
        interpreter.interpret(id, input);
        // The rest waits, buffered here or in the socket, so that the frame goes on.
        // The clock is read after a few messages or bytes: reading it costs about
        // as much as decoding a small message.
        bytes += frame.length;
        if (++messages == BUDGET_CHECK_STRIDE || bytes >= BUDGET_CHECK_BYTES) {
            if (std::chrono::steady_clock::now() >= due) return false;
            messages = 0;
            bytes = 0;
        }
    }
}

int64_t NetworkClient::timeLeft() const {
    if (messageStarted < 0) return -1;
    return std::max<int64_t>(0, messageStarted + SocketChannel::getStallTimeout() - steadyMillis());
}

void NetworkClient::shutdownChannel() {
    if (auto* socket = dynamic_cast<SocketChannel*>(channel.get())) socket->shutdown();
}

void NetworkClient::processEvent() {
    if (isConnectionBroken()) return;
    try {
        try {
            if (deliverArrived() && timeLeft() == 0) {
                shutdownChannel();
                serverEventDispatcher.callConnectionBroken(stalled());
            }
        } catch (const MalformedMessageException& e) {
            // The stream cannot be followed past this message: end the connection.
            Logger::printlnClosing(std::string("Malformed message from the server, closing the connection: ") + e.what(),
                                   Logger::ERROR);
            shutdownChannel();
            serverEventDispatcher.reportConnectionBroken(nullptr);
        } catch (const std::exception& e) {
            if (input.hasFailed())
                serverEventDispatcher.callConnectionBroken(e);
            else
                Logger::println(e);
        }
    } catch (const std::exception& e) {
        // A listener that failed while hearing of the broken connection.
        Logger::println(e);
    } catch (...) {
        Logger::println("Unknown exception while reading server events", Logger::ERROR);
    }
}

}  // namespace zun::network::client
