#pragma once

#include <string>

namespace quilmar::client {

// Writes what the client holds (objects, the player's own values, the panels
// and what their item slots show), one "key: value" line per fact in a stable
// order, into the file named by QUILMAR_STATE_FILE (nothing when unset): a
// section headed "[NAME]" for each time it is asked, the one at the client's
// end named "end".
class StateDump {
public:
    static constexpr const char* VARIABLE = "QUILMAR_STATE_FILE";

    // The facts as text: every object, the player's own values and the panels.
    static std::string collect();
    // Writes collect() as the named section: the process's first section starts
    // the file afresh, later ones follow it. Logs and gives up on a write failure.
    static void writeIfAsked(const std::string& section);
};

}  // namespace quilmar::client
