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
            send = reports.admit(zun::tools::Clock::monotonicMillis());
            if (send) leftOut = reports.takeEnded();
        }
        if (send) {
            reportingHere = true;
            bool told = leftOut == 0;
            try {
                if (leftOut > 0) {
                    EngineFrame::sed->sendException(std::to_string(leftOut) +
                                                    (leftOut == 1 ? " client error report" : " client error reports") +
                                                    " left out: more than " + std::to_string(REPORT_BURST) + " within " +
                                                    std::to_string(REPORT_INTERVAL_MS / 1000) + " s");
                    told = true;
                }
                EngineFrame::sed->sendException(std::string(text));
            } catch (...) {
                // The report is best effort; the local copy below still appears.
            }
            // A count whose sending threw is told with the next one.
            if (!told) {
                std::lock_guard<std::mutex> guard(lock);
                reports.giveBack(leftOut);
            }
            reportingHere = false;
        }
    }
    write(text);
}

}  // namespace quilmar::client
