/*
 * Tests the static helpers of EngineFrame and two of its step reactions. The helpers covered are
 * the password digest, screenshot names and free paths, screenshot saving errors, the
 * signal-driven logout ending, and saturated time addition. Pure helpers are called directly with
 * fixed inputs. Screenshot saving and the signal logout run in forked children, because they
 * depend on file permissions or end the process. The child hands its outcome back through a pipe,
 * an exit code or standard error. The step tests share EngineFrame's static state through the
 * MapClickWorld fixture, and withApplication must come before anything that reads infoPanel or
 * TORCH_TIMER.
 */
#include "client/EngineFrame.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "MapClickWorld.h"
#include "client/NetworkAdapter.h"
#include "client/RecordingRequests.h"
#include "gui/KWTimer.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"
#include "tools/Clock.h"

using quilmar::client::EngineFrame;

// Each expected digest is 40 upper-case hex digits. The empty password still yields the digest of
// zero bytes rather than an empty string.
TEST(EngineFrameTest, PasswordDigestIsUpperCaseSha1OfTheLatin1Bytes) {
    struct Case {
        const char* password;
        const char* digest;
    };
    const Case cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"secret", "E5937D08C6B48E1212D1437483308CBA6F117DF9"},
        // U+00E4 is the one byte 0xE4; U+20AC has no Latin-1 byte and becomes '?'.
        {"\xC3\xA4", "7E5C0F7ABA32CF3E22FD30C4513A21E6D1C3AEFF"},
        {"\xE2\x82\xAC", "5BAB61EB53176449E25C2C82F172B82CB13FFB9D"},
    };
    // Streaming the password after the check names the failing case in the report.
    for (const Case& c : cases) EXPECT_EQ(EngineFrame::passwordDigest(c.password), c.digest) << c.password;
}

// The argument is engine time in milliseconds since the epoch. The name packs day, month and
// four-digit year, then hour, minute and second, each zero-padded to two digits.
TEST(EngineFrameTest, ScreenshotNamesTheEngineTimeInLocalTime) {
    // 7 March 2026 09:05:03 UTC (the tests run with TZ=UTC).
    EXPECT_EQ(EngineFrame::screenshotName(1772874303000LL), "screenshot_07032026_090503.tga");
    // Time 0 traces to 1 January 1970 00:00:00, giving 01011970_000000, so zero is treated as an
    // ordinary time rather than as "no time".
    EXPECT_EQ(EngineFrame::screenshotName(0), "screenshot_01011970_000000.tga");
}

// freeScreenshotPath probes the folder and returns the first name not yet on disk. The plain name
// is tried first, then suffixes counting up from _2.
TEST(EngineFrameTest, AScreenshotInTheSameSecondGetsTheNextFreeName) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/";
    // 1772874303000 ms is 09:05:03 on the date the screenshot-name test uses, so both tests expect
    // the same base name.
    const int64_t time = 1772874303000LL;
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time), folder + "screenshot_07032026_090503.tga");
    dir.write("screenshot_07032026_090503.tga", "first");
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time), folder + "screenshot_07032026_090503_2.tga");
    dir.write("screenshot_07032026_090503_2.tga", "second");
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time), folder + "screenshot_07032026_090503_3.tga");
    // One second later the base name itself changes, so the numbering starts over and the files
    // already taken for the previous second do not matter.
    EXPECT_EQ(EngineFrame::freeScreenshotPath(folder, time + 1000), folder + "screenshot_07032026_090504.tga");
}

// A folder the screenshot cannot go into gives the system's own reason, not
// that of the file the missing folder would then fail. The saving runs in a
// child process, without privileges when the tests run as root, so that the
// folder's permissions count; the child hands back its log.
TEST(EngineFrameTest, AScreenshotThatCannotBeWrittenSaysWhy) {
    namespace fs = std::filesystem;
    // TempDir removes the folder when the test ends, which needs the owner bits restored on locked
    // at the test's end.
    testsupport::TempDir dir;
    const std::string locked = dir.path() + "/locked";
    fs::create_directory(locked);
    // Group and others get execute on both folders, so a child running under another user id can
    // still reach locked. Only the missing write bit then makes the save fail.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The folder is readable and enterable, but no one without privileges may create anything in
    // it, neither a subfolder nor a file.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                                fs::perms::others_exec);
    struct Case {
        std::string folder;
        std::string line;
    };
    // The first case needs a subfolder created inside locked, so saving stops at the folder step.
    // The second writes straight into locked, so the file open is what fails.
    const Case cases[] = {
        {locked + "/screenshots/", "ERROR: quilmar::client::EngineFrame::saveScreenshot() failed: could not create folder " +
                                       locked + "/screenshots/: Permission denied\n"},
        {locked + "/", "ERROR: quilmar::sdl::SDLWrapper::saveImage failed: could not open file " + locked +
                           "/screenshot_07032026_090503.tga: Permission denied\n"},
    };
    // A small 4×3 32-bit surface with its own masks. Its contents never matter, since every case
    // fails before the pixels are written.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    ASSERT_NE(surface, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        int fds[2];
        // The pipe carries the child's captured log lines back to the parent. Each case gets a
        // fresh pipe.
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // Root ignores permission bits, so the child switches to another user id first. Exit
            // code 2 marks a failed switch and is caught by the exit-status expectation.
            if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(2);
            std::string lines;
            {
                testsupport::LogCapture log;
                // The LogCapture scope ends before lines is sent, so every line logged during the
                // save is in it. A "saved" prefix would show an unexpected success.
                const bool saved = EngineFrame::saveScreenshot(surface, c.folder, 1772874303000LL);
                lines = (saved ? "saved\n" : "") + log.lines();
            }
            // _exit skips static destructors and exit handlers, so the forked copy of the test
            // runner does not tear down state it shares with the parent. Exit code 3 marks a short
            // write.
            const bool sent = write(fds[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
            _exit(sent ? 0 : 3);
        }
        // The parent closes its write end, so the read loop sees end-of-file once the child has
        // exited.
        close(fds[1]);
        std::string lines;
        char buffer[1024];
        // Reads until end-of-file or an error, appending only the bytes actually read.
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        // "No such file" would mean the error came from the missing folder's file, not from the
        // folder that could not be made.
        EXPECT_EQ(lines.find("No such file"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("saved"), std::string::npos) << lines;
    }
    SDL_FreeSurface(surface);
    // Neither case may leave anything behind in the locked folder.
    EXPECT_TRUE(fs::is_empty(locked));
    fs::permissions(locked, fs::perms::owner_all);
}

namespace {

// The monotonic clock for the signal tests, counting its reads.
int64_t signalClockNow = 0;
// Counts reads so the test can prove that nothing before the signal consults the clock.
int signalClockReads = 0;
int64_t signalClock() {
    ++signalClockReads;
    return signalClockNow;
}

// Logged in, a signal asks for the logout; once it has gone unanswered for
// 5 s, or is refused, the program ends with the reason and code 0. Before
// the signal neither the check nor a refusal ends it, and the check reads no
// clock. Each case runs in a child process, as it ends the program.
void endAfterSignal(bool refuse) {
    // Every monotonic read now goes through signalClock, so the deadline is driven by
    // signalClockNow alone.
    zun::tools::Clock::setMonotonicSourceForTests(signalClock);
    testsupport::logToStandardError();
    // Records the requests the client would send as strings, checked for exactly one logout
    // request after the signal.
    clienttest::RecordingRequests requests;
    EngineFrame::loggedIn = true;
    signalClockNow = 1000;
    EngineFrame::checkSignalLogout();
    // Neither call may end the program while no signal has come. Reaching the next line is the
    // proof.
    EngineFrame::logoutRefused();
    // Exit code 5 tells the death test that the clock was read before the signal.
    if (signalClockReads != 0) std::_Exit(5);
    // Stands for the signal's arrival: it logs the request and asks the server for a logout.
    EngineFrame::terminationRequested();
    if (requests.calls != std::vector<std::string>{"requestLogout()"}) std::_Exit(6);
    // A logout answer with the arguments 1 and 30, which the expected log shows as the server
    // refusing.
    if (refuse) quilmar::client::NetworkAdapter::getInstance().logout(1, 30);
    // One millisecond before the 5 s mark, so in the unanswered case this check must leave the
    // program running.
    signalClockNow = 1000 + EngineFrame::SIGNAL_LOGOUT_WAIT_MS - 1;
    EngineFrame::checkSignalLogout();
    std::fputs("still running a moment before the deadline\n", stderr);
    // Exactly the wait after the signal at 1000, so reaching the limit, not exceeding it, ends the
    // program.
    signalClockNow = 1000 + EngineFrame::SIGNAL_LOGOUT_WAIT_MS;
    EngineFrame::checkSignalLogout();
    // Exit code 7 means no check ended the program, which fails the expectation of exit code 0.
    std::_Exit(7);
}

}  // namespace

// (.|\n)* lets other log lines come between the expected ones, while the expected lines must still
// appear in this order.
TEST(EngineFrameTest, ASignalsLogoutUnansweredWithinFiveSecondsOrRefusedEndsTheProgram) {
    EXPECT_EXIT(endAfterSignal(false), ::testing::ExitedWithCode(0),
                "INFO: end of the program requested by a signal\n(.|\n)*"
                "still running a moment before the deadline\n(.|\n)*"
                "WARNING: the server has not answered the logout within 5 s: the program ends without it\n(.|\n)*"
                "INFO: Und wir sind raus\n");
    // In the refused case, "still running" is not required, since the refusal may end the program
    // before the check a moment before the deadline.
    EXPECT_EXIT(endAfterSignal(true), ::testing::ExitedWithCode(0),
                "INFO: end of the program requested by a signal\n(.|\n)*"
                "INFO: #### server calls:  logout \\(1\\)\n(.|\n)*"
                "WARNING: the server refused the logout: the program ends all the same\n(.|\n)*"
                "INFO: Und wir sind raus\n");
}

// A sum beyond the int64 range is clamped to the nearest end instead of wrapping around, in both
// directions.
TEST(EngineFrameTest, NextStepTimeSaturatesInsteadOfOverflowing) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(EngineFrame::saturatedAdd(1000, 250), 1250);
    EXPECT_EQ(EngineFrame::saturatedAdd(1'700'000'000'000LL, MAX), MAX);
    EXPECT_EQ(EngineFrame::saturatedAdd(-5, std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min());
}

namespace {

class EngineFrameStepTest : public clienttest::MapClickWorld {};

// The cases sit on either side of the 15/16 boundary along each axis. At a distance of exactly 15
// the window stays open; at 16 it closes.
TEST_F(EngineFrameStepTest, AStepClosesTheInformationWindowOnlyBeyondFifteenTiles) {
    withApplication();
    struct Case {
        int16_t x, z;  // the shown object's tile; the step goes from (10, 10) to (11, 10)
        float distance;
        bool stays;
    };
    const Case cases[] = {{27, 10, 15.0f, true}, {21, 17, 15.0f, true}, {28, 10, 16.0f, false}, {21, 18, 16.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        // Each case restarts from (10, 10), since the previous case's step left the player at (11,
        // 10).
        player->forcePos(0, 10, 10, 0);
        auto stone = onMap(60, STONE, c.x, c.z);
        EngineFrame::infoPanel->setPanel(stone);
        EngineFrame::infoPanel->setVisible(true);
        // The step itself triggers the distance check against the object shown in the information
        // window.
        EngineFrame::getInstance().setPos(11, 10);
        ASSERT_EQ(player->getXIndex(), 11);
        EXPECT_FLOAT_EQ(player->calcDistance(*stone), c.distance);
        EXPECT_EQ(EngineFrame::infoPanel->isVisible(), c.stays);
        // Removes the stone from both the map and the item registry, so each case starts with no
        // stone 60 left over.
        stone->removeFromMap();
        zun::kestavel::ItemType::removeItem(stone);
    }
}

TEST_F(EngineFrameStepTest, TorchesBurnOnlyOnceTheGameHasStarted) {
    withApplication();
    // After withApplication alone the torch timer has no listeners. Torches get one only when the
    // game starts.
    EXPECT_TRUE(EngineFrame::TORCH_TIMER->getActionListeners().empty());
}

}  // namespace
