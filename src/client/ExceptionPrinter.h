#pragma once

#include <string_view>

#include "tools/PrintStream.h"

namespace quilmar::client {

// The process error stream of the client. Texts printed without a line end
// (each logged stack trace) are also sent to the server as client error reports
// once the player is logged in; lines (ERROR log messages) stay local.
class ExceptionPrinter : public zun::tools::FilterPrintStream {
public:
    explicit ExceptionPrinter(zun::tools::PrintStream& out) : FilterPrintStream(out) {}

    // Reports the text while logged in, then prints it. A report whose sending
    // fails and logs a trace of its own does not report that trace again.
    void print(std::string_view text) override;

private:
    bool reporting = false;
};

}  // namespace quilmar::client
