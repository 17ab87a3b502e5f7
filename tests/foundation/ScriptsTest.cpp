// The developer scripts under scripts/, run as a person runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

#include "support/Capture.h"

namespace {

// The shell command's exit status and everything it printed; stopped after 60 s.
std::pair<int, std::string> runScript(const std::string& command) {
    FILE* pipe = popen(("cd '" QUILMAR_SOURCE_DIR "' && timeout -s KILL 60 " + command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string printed;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

// A tree given by its absolute path is read where it is; its compile command
// is run for the one library source the tree names.
TEST(ScriptsTest, CompileAloneTakesATreeByItsAbsolutePath) {
    struct Case {
        const char* command;
        int exitCode;
        const char* last;
    };
    for (const Case& c : {Case{"true", 0, "all 1 library sources compile on their own\n"},
                          Case{"false", 1, "== FAILED: a library source does not compile on its own (see above)\n"}}) {
        SCOPED_TRACE(c.command);
        testsupport::TempDir tree;
        tree.write("compile_commands.json", std::string("[{\"directory\": \"") + tree.path() + "\", \"command\": \"" +
                                                c.command + "\", \"file\": \"" QUILMAR_SOURCE_DIR
                                                "/src/tools/Clock.cpp\"}]\n");
        const auto [exitCode, printed] = runScript("scripts/compile-alone '" + tree.path() + "'");
        EXPECT_EQ(exitCode, c.exitCode) << printed;
        EXPECT_TRUE(printed.ends_with(c.last)) << printed;
    }
}

// An unknown target name is refused, with the names there are, before clang is
// installed or a tree configured.
TEST(ScriptsTest, FuzzRefusesAnUnknownTargetBeforeItBuilds) {
    for (const char* args : {"10 NoSuchTarget", "ChatFuzz NoSuchTarget", "10 chatfuzz"}) {
        SCOPED_TRACE(args);
        const auto [exitCode, printed] = runScript(std::string("scripts/fuzz ") + args);
        EXPECT_EQ(exitCode, 2) << printed;
        const std::string name = std::string(args).substr(std::string(args).rfind(' ') + 1);
        EXPECT_NE(printed.find("scripts/fuzz: no fuzz target \"" + name + "\"; the targets are:\n"), std::string::npos)
            << printed;
        EXPECT_NE(printed.find("\n  ChatFuzz\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("\n  ZipArchiveFuzz\n"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("ReplayMain"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Configuring"), std::string::npos) << printed;
    }
}

}  // namespace
