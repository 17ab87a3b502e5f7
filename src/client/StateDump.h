#pragma once

#include <string>

namespace quilmar::client {

// Writes what the client holds at its end, one "key: value" line per fact in a
// stable order, into the file named by QUILMAR_STATE_FILE (nothing when unset).
class StateDump {
public:
    static constexpr const char* VARIABLE = "QUILMAR_STATE_FILE";

    // The facts as text: every object, the player's own values and the panels.
    static std::string collect();
    // Writes collect() into the named file; logs and gives up on a write failure.
    static void writeIfAsked();
};

}  // namespace quilmar::client
