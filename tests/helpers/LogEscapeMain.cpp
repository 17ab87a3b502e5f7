// A program whose log stream throws: the exception escapes from inside the log,
// with no handler anywhere, so its thread still holds the log's lock when
// std::terminate runs. Argument "main" logs from the main thread, "thread"
// from a thread of its own.
#include <string_view>
#include <thread>

#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"

namespace {

class ThrowingStream : public zun::tools::PrintStream {
protected:
    void write(std::string_view) override { throw zun::tools::IOException("the log stream broke"); }
};

void logALine() { zun::tools::Logger::println("a line the stream cannot take"); }

}  // namespace

int main(int argc, char** argv) {
    zun::tools::Fatal::installTerminateHandler();
    static ThrowingStream throwing;
    zun::tools::PrintStream::setStandardOutput(&throwing);
    zun::tools::Logger::resetForTests();
    if (argc > 1 && std::string_view(argv[1]) == "thread") {
        std::thread(logALine).join();
    } else {
        logALine();
    }
    return 0;
}
