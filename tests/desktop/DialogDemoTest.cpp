// The dialog demo program's command line: what it cannot read is refused
// before any window opens.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#ifdef QUILMAR_DIALOGDEMO

namespace {

TEST(DialogDemoTest, ArgumentsItCannotReadAreRefusedWithTheUsageLine) {
    struct Case {
        const char* args;
        const char* problem;
    };
    const Case cases[] = {
        {"--auto abc", "--auto takes a number of milliseconds from 1 on, not \"abc\""},
        {"--auto -5", "--auto takes a number of milliseconds from 1 on, not \"-5\""},
        {"--auto 0", "--auto takes a number of milliseconds from 1 on, not \"0\""},
        {"--auto", "--auto needs a number of milliseconds"},
        {"--auto 100 --fast", "unknown option \"--fast\""},
        {"100", "unknown option \"100\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A demo that took the arguments would wait for a person: stopped after 30 s.
        const std::string command =
            std::string("timeout -s KILL 30 '") + QUILMAR_DIALOGDEMO + "' " + c.args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string printed;
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_NE(printed.find(std::string("quilmar_dialogdemo: ") + c.problem + "\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("usage: quilmar_dialogdemo [--auto ms]\n"), std::string::npos) << printed;
    }
}

}  // namespace

#endif
