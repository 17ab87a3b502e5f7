#pragma once

#include <optional>

namespace zun::tools {

// Whether the process's standard output is a terminal (asked once), so the
// log colours its lines there and nowhere else. Tests stand in an answer.
class Terminal {
public:
    Terminal() = delete;

    static bool isStandardOutput();
    // nullopt asks the system again.
    static void setForTests(std::optional<bool> answer);
};

}  // namespace zun::tools
