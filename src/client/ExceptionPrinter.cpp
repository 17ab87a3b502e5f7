#include "client/ExceptionPrinter.h"

#include <string>

#include "client/EngineFrame.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client {

void ExceptionPrinter::print(std::string_view text) {
    if (EngineFrame::loggedIn && EngineFrame::sed != nullptr && !reporting) {
        reporting = true;
        try {
            EngineFrame::sed->sendException(std::string(text));
        } catch (...) {
            // The report is best effort; the local copy below still appears.
        }
        reporting = false;
    }
    write(text);
}

}  // namespace quilmar::client
