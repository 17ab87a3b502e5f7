#include "client/ExceptionPrinter.h"

#include <string>

#include "client/EngineFrame.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Clock.h"

namespace quilmar::client {

namespace {

// Set while this thread sends a report: a trace logged by the failed send is not reported again.
thread_local bool reportingHere = false;

}  // namespace

void ExceptionPrinter::print(std::string_view text) {
    if (EngineFrame::loggedIn && EngineFrame::sed != nullptr && !reportingHere) {
        bool send;
        int64_t leftOut = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            send = reports.admit(zun::tools::Clock::currentTimeMillis());
            if (send) leftOut = reports.takeEnded();
        }
        if (send) {
            reportingHere = true;
            try {
                if (leftOut > 0)
                    EngineFrame::sed->sendException(std::to_string(leftOut) + " client error reports left out: more than " +
                                                    std::to_string(REPORT_BURST) + " within " +
                                                    std::to_string(REPORT_INTERVAL_MS / 1000) + " s");
                EngineFrame::sed->sendException(std::string(text));
            } catch (...) {
                // The report is best effort; the local copy below still appears.
            }
            reportingHere = false;
        }
    }
    write(text);
}

}  // namespace quilmar::client
