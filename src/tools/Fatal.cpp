#include "tools/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "tools/Logger.h"
#include "tools/PrintStream.h"

namespace zun::tools {

void Fatal::exit(int code) {
    Logger::getOutput().flush();
    PrintStream::standardOutput().flush();
    PrintStream::standardError().flush();
    std::fflush(nullptr);
    std::exit(code);
}

void Fatal::error(const std::string& message, int code) {
    Logger::println(message, Logger::ERROR);
    exit(code);
}

}  // namespace zun::tools
