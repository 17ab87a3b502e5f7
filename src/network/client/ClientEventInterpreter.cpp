/*
 * Looks the id up in MessageTable and lets the matching entry read the fields and call the
 * listeners; an id with no entry is only logged.
 */
#include "network/client/ClientEventInterpreter.h"

#include <string>

#include "network/client/MessageTable.h"
#include "tools/Logger.h"

namespace zun::network::client {

ClientEventInterpreter::ClientEventInterpreter(std::vector<ClientEventListener*>& listeners) : listeners(listeners) {}

void ClientEventInterpreter::interpret(int32_t id, DataInputStream& input) {
    if (const MessageTable::Event* event = MessageTable::event(id)) return event->deliver(input, listeners);
    zun::tools::Logger::println("unknown event: " + std::to_string(id));
}

}  // namespace zun::network::client
