// The sample-data generator's configuration file, read as the client reads it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/SampleTheme.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "tools/INIParser.h"

namespace {

using zun::tools::INIParser;

// INIParser keeps its loaded keys in static state, so it is reset around each test.
class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override { INIParser::resetForTests(); }
    void TearDown() override { INIParser::resetForTests(); }
    static std::string configurationIn(const std::string& root) { return root + "/data/config/quilmar.ini"; }
};

TEST_F(SampleDataTest, TheConfigurationHoldsEveryKeyTheClientReadsAtItsDefault) {
    // Collects log output, so that any logged complaint about a missing or unparsable key fails
    // the last check.
    testsupport::LogCapture log;
    // The configuration is read from the scratch copy of the generated sample data.
    INIParser::loadFile(configurationIn(testsupport::sampleRoot().path()));
    EXPECT_EQ(INIParser::getInt("logging.level", -1), 0);
    EXPECT_EQ(INIParser::getValue("server.ip"), "127.0.0.1");
    EXPECT_EQ(INIParser::getInt("server.port", -1), 8191);
    // The fallback is true, so a false result can only come from the file.
    EXPECT_EQ(INIParser::getBoolean("sdl.fullscreen", true), false);
    EXPECT_EQ(INIParser::getInt("cache.maparchive", -1), 256);
    EXPECT_EQ(INIParser::getInt("cache.models", -1), 67108864);
    EXPECT_EQ(INIParser::getString("gui.home", "-"), "gui");
    EXPECT_EQ(INIParser::getString("gui.theme", "-"), "default");
    EXPECT_EQ(INIParser::getInt("Chat.maxLines", -1), 1024);
    EXPECT_EQ(log.lines(), "") << "every key found and parsed";
}

TEST_F(SampleDataTest, AnExistingConfigurationIsNeverOverwritten) {
    testsupport::TempDir root;
    const std::string mine = "[server]\nip = 10.1.2.3\n";
    root.write("data/config/quilmar.ini", mine);
    // Runs the generator on a root that already holds a configuration, with both paths quoted and
    // standard output discarded.
    std::string command = std::string("'") + QUILMAR_SAMPLEDATA + "' '" + root.path() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The file must match the user's bytes exactly.
    EXPECT_EQ(testsupport::readFile(configurationIn(root.path())), mine);
    // The generator still writes its other files around the kept configuration.
    EXPECT_TRUE(std::filesystem::exists(root.path() + "/data/gui/default/fonts/Arial_10.png")) << "the rest is written";
}

#ifdef QUILMAR_BINARY
// Compiled only when the build supplies the client binary's path.
TEST_F(SampleDataTest, TheClientStartsOnTheSampleDataWithoutAnError) {
    // The client shows its login window and runs until its options window's "Exit".
    std::string command = "cd '" + testsupport::sampleRoot().path() +
                          "' && QUILMAR_AUTOPLAY='wait:200,key:ESCAPE,wait:100,click:exit,wait:5000' timeout 180 '" QUILMAR_BINARY
                          "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0 at end of stream, so all of the output is kept.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // pclose returns the child's wait status, which the macros below decode.
    int status = pclose(pipe);
    // A client killed by a signal or by the timeout does not count as having exited.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Any line containing "ERROR" fails the test, and the whole output is printed.
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
}
#endif

}  // namespace
