#include "network/client/NetworkClient.h"

#include "network/client/MalformedMessageException.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"

namespace zun::network::client {

using zun::tools::Logger;

NetworkClient::NetworkClient(const std::string& host, int32_t port)
    : channel(std::make_unique<SocketChannel>(host, port)),
      interpreter(listeners),
      output(*channel),
      input(*channel),
      serverEventDispatcher(output, listeners) {
    Logger::println("Connected to " + host);
    setUp();
}

NetworkClient::NetworkClient(std::unique_ptr<ByteChannel> connected)
    : channel(std::move(connected)),
      interpreter(listeners),
      output(*channel),
      input(*channel),
      serverEventDispatcher(output, listeners) {
    setUp();
}

void NetworkClient::setUp() { Logger::println("input and output stream established"); }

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
    reader = std::thread([this] { run(); });
}

void NetworkClient::run() {
    try {
        for (;;) {
            // Silence between messages is no stall: only a started message is bounded.
            input.waitForData();
            interpreter.interpret(input.readShort(), input);
        }
    } catch (const std::exception& e) {
        // Two lines: the log writes a line feed inside a message as an escape.
        Logger::println("Thread ended due to broken connection:");
        Logger::println(e.what());
        zun::tools::PrintStream::standardError().print(zun::tools::Exception::stackTraceOf(e));
    }
}

void NetworkClient::processEvent() {
    if (isConnectionBroken()) return;
    try {
        try {
            while (input.available() > 0) {
                int32_t id = input.readShort();
                interpreter.interpret(id, input);
            }
        } catch (const MalformedMessageException& e) {
            // The stream cannot be followed past this message: end the connection.
            Logger::println(std::string("Malformed message from the server, closing the connection: ") + e.what(),
                            Logger::ERROR);
            if (auto* socket = dynamic_cast<SocketChannel*>(channel.get())) socket->shutdown();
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
