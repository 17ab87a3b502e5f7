#pragma once

#include <cstdint>
#include <vector>

#include "network/client/ClientEventListener.h"
#include "network/client/DataInputStream.h"

namespace zun::network::client {

// Reads the rest of a message from the server whose id has just been read and
// hands its fields to every listener, as the message table describes it. All
// fields are read before the first callback; exceptions of the reads and of
// the callbacks pass to the caller.
class ClientEventInterpreter {
public:
    explicit ClientEventInterpreter(std::vector<ClientEventListener*>& listeners);
    virtual ~ClientEventInterpreter() = default;
    ClientEventInterpreter(const ClientEventInterpreter&) = delete;
    ClientEventInterpreter& operator=(const ClientEventInterpreter&) = delete;

    // id is the signed 16-bit id widened; an id that names no message is
    // logged as "unknown event: <id>" and nothing more is read.
    virtual void interpret(int32_t id, DataInputStream& input);

private:
    std::vector<ClientEventListener*>& listeners;
};

}  // namespace zun::network::client
