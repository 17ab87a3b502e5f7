#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "tools/PrintStream.h"
#include "tools/RateLimit.h"

namespace quilmar::client {

// The process error stream of the client. Texts printed without a line end
// (each logged stack trace) are also sent to the server as client error reports
// once the player is logged in; lines (ERROR log messages) stay local.
// Reports have a budget of REPORT_BURST per REPORT_INTERVAL_MS (on the
// monotonic clock): past it a text is only printed, and the next report sent
// tells the server in a report of its own how many were left out; a count
// whose sending throws is told with the next.
class ExceptionPrinter : public zun::tools::FilterPrintStream {
public:
    static constexpr int64_t REPORT_INTERVAL_MS = 60000;
    static constexpr int64_t REPORT_BURST = 10;

    explicit ExceptionPrinter(zun::tools::PrintStream& out) : FilterPrintStream(out) {}

    // Reports the text while logged in, then prints it. A report whose sending
    // fails and logs a trace of its own does not report that trace again.
    // Any thread may print; the printer's lock is not held while a report is sent.
    void print(std::string_view text) override;

private:
    std::mutex lock;
    zun::tools::RateLimit reports{REPORT_INTERVAL_MS, REPORT_BURST};
};

}  // namespace quilmar::client
