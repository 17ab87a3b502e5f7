// The client as a process against the scripted game server: login, refusals,
// game start, logout, missing login data and theme images, screenshots.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/ClientProcess.h"
#include "client/EngineFrame.h"
#include "support/JpegWriter.h"
#include "tools/TerminationSignals.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;
using quilmar::client::EngineFrame;

namespace {

// The pixel as 0xRRGGBB and its alpha, from any surface SDL_image gives.
uint32_t rgbAt(SDL_Surface* s, int x, int y, uint8_t* alpha = nullptr) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    for (int i = 0; i < s->format->BytesPerPixel; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    uint8_t r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    if (alpha) *alpha = a;
    return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

// Press "Login", wait for the answer, then leave through the options window.
const std::string LOGIN = "wait:200,click:login,until:loginResult";
const std::string LEAVE = ",key:ESCAPE,wait:100,click:exit,wait:3000";

}  // namespace

TEST(LoginProcessTest, LogsInWithTheDigestStartsTheGameAndLeavesOnLogoutModeZero) {
    WorkFolder work;
    ServerProcess server("digest E5E9FA1BA31ECD1AE84F75CAAA474F3A663F05F4\nlogin 0 1\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret", LOGIN + LEAVE);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "#### server calls:  loginResult (0, 1)"));
    EXPECT_TRUE(has(run.output, "#### server calls:  logout (0)"));
    EXPECT_TRUE(has(run.output, "INFO: Und wir sind raus"));
    EXPECT_EQ(server.requests(), "LOGIN_LLL(\"demo\",\"=digest\")\nREQUEST_LOGOUT_L()\n");
    // Neither the password nor its digest shows in the log.
    EXPECT_FALSE(has(run.output, "secret"));
    EXPECT_FALSE(has(run.output, "E5E9FA1B"));
}

TEST(LoginProcessTest, RefusalsShowTheirReasonAndLeaveTheLoginWindowUsable) {
    struct Case {
        int result;
        const char* reason;
    };
    const Case cases[] = {{-1, "Wrong username"},
                          {-2, "Wrong password"},
                          {-3, "User already logged in"},
                          {-4, "Your account has been locked"},
                          {7, "The server refused the login"},
                          {-5, "The server refused the login"}};
    for (const Case& c : cases) {
        WorkFolder work;
        ServerProcess server("login " + std::to_string(c.result) + " 0\nsleep 5000\n");
        work.configure(configuration(server.getPort()));
        // Before login, "Exit" ends the client at once, without asking the server.
        auto run = runClient(work.path(), "demo secret", LOGIN + ",click:ok,wait:100" + LEAVE);
        EXPECT_EQ(run.exitCode, 0) << c.result << run.output;
        EXPECT_TRUE(has(run.output, std::string("message box:  <BR>  <BR> Login failed. <BR> ") + c.reason))
            << c.result << run.output;
        EXPECT_FALSE(has(run.output, "logout (")) << c.result;
        EXPECT_EQ(server.requests(), "LOGIN_LLL(\"demo\",\"***\")\n") << c.result;
    }
}

TEST(LoginProcessTest, ASecondAcceptanceIsIgnoredAndLogoutModeOneNamesTheWait) {
    WorkFolder work;
    ServerProcess server(
        "login 0 1\nsend LOGIN_RESULT_BJ 0 2\nexpect REQUEST_LOGOUT_L\nsend LOGOUT_BI 1 30\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         LOGIN + ",key:ESCAPE,wait:100,click:exit,until:logout (1),click:ok,wait:200" + LEAVE);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "WARNING: loginResult: already logged in, the second acceptance is ignored"));
    EXPECT_TRUE(has(run.output,
                    "message box:  <BR>  <BR> You cannot logout during or right after a battle. <BR> You have to "
                    "wait for 30 seconds"));
    EXPECT_EQ(server.requests(), "LOGIN_LLL(\"demo\",\"***\")\nREQUEST_LOGOUT_L()\nREQUEST_LOGOUT_L()\n") << run.output;
}

TEST(LoginProcessTest, MissingAddressEndsWithMinusOneWhenLoginIsPressed) {
    WorkFolder work;
    work.configure("[logging]\nlevel = 0\n");
    auto run = runClient(work.path(), "demo secret", "wait:200,click:login,wait:3000");
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_TRUE(has(run.output, "ERROR: Credentials and/or ip are missing, maybe \"quilmar.ini\" is missing."));
}

// Input steps that cannot be read end the start, naming the first such step:
// played in part, they would leave the client waiting for a person.
TEST(LoginProcessTest, AnUnreadableInputStepIsNamedAndEndsTheStart) {
    WorkFolder work;
    work.configure("[logging]\nlevel = 0\n");
    struct Case {
        const char* steps;
        const char* named;
    };
    for (const Case& c : {Case{"wait:200,,jump:3,click:exit", "step 2 \"jump:3\": unknown step"},
                          Case{"wait:-5", "step 1 \"wait:-5\": not a pause"},
                          Case{"key:UP,click:7:70000", "step 2 \"click:7:70000\": not a screen point"}}) {
        SCOPED_TRACE(c.steps);
        auto run = runClient(work.path(), "", c.steps);
        EXPECT_EQ(run.exitCode, 255) << run.output;
        EXPECT_TRUE(has(run.output, std::string("ERROR: QUILMAR_AUTOPLAY cannot be played: ") + c.named + "\n"))
            << run.output;
        EXPECT_FALSE(has(run.output, "login window shown")) << run.output;
    }
}

TEST(LoginProcessTest, AnUnreachableServerShowsTheErrorAndTheWindowStays) {
    WorkFolder work;
    // A socket bound but not listening: a connection to its port is refused,
    // and no other server started meanwhile can take the port.
    const int bound = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(bound, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length), 0);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{bound};
    work.configure(configuration(ntohs(address.sin_port)));
    auto run = runClient(work.path(), "demo secret", "wait:200,click:login,until:Maybe the server is offline,click:ok" + LEAVE);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, " <BR> Maybe the server is offline")) << run.output;
}

TEST(LoginProcessTest, SigtermOrSigintEndsTheClientAsExitDoes) {
    struct Case {
        int signal;
        bool login;
    };
    for (Case c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGTERM, false}}) {
        SCOPED_TRACE(c.signal);
        WorkFolder work;
        ServerProcess server("login 0 1\nserve\n");
        work.configure(configuration(server.getPort()));
        clienttest::ClientChild client(work.path(), {"demo", "secret"}, c.login ? "wait:200,click:login" : "wait:0");
        ASSERT_TRUE(client.waitForOutput(c.login ? "loginResult (0, 1)" : "login window shown", 120000)) << client.output();
        ASSERT_TRUE(client.signal(c.signal)) << client.output();
        // A signal ends the client within the logout's 5 s wait: past the margin it is stuck.
        const auto code = client.waitForEnd(30000);
        ASSERT_TRUE(code.has_value()) << "still running 30 s after the signal\n" << client.output();
        EXPECT_EQ(*code, 0) << client.output();
        EXPECT_TRUE(has(client.output(), "Und wir sind raus")) << client.output();
        // Logged in, the server was asked for the logout and its answer ended the client.
        EXPECT_EQ(has(server.requests(), "REQUEST_LOGOUT"), c.login) << server.requests();
        EXPECT_EQ(has(client.output(), "logout (0)"), c.login);
    }
}

// After a signal the logout may go unanswered: a server that closes (or
// resets) the connection instead ends the client all the same, with code 0.
TEST(LoginProcessTest, ASignalsLogoutThatTheServerClosesOnEndsTheClient) {
    for (const char* end : {"close", "reset"}) {
        SCOPED_TRACE(end);
        WorkFolder work;
        ServerProcess server(std::string("login 0 1\nexpect REQUEST_LOGOUT_L\n") + end + "\n");
        work.configure(configuration(server.getPort()));
        clienttest::ClientChild client(work.path(), {"demo", "secret"}, "wait:200,click:login");
        ASSERT_TRUE(client.waitForOutput("loginResult (0, 1)", 120000)) << client.output();
        ASSERT_TRUE(client.signal(SIGTERM)) << client.output();
        const auto code = client.waitForEnd(30000);
        ASSERT_TRUE(code.has_value()) << "still running 30 s after the signal\n" << client.output();
        EXPECT_EQ(*code, 0) << client.output();
        const std::string out = client.output();
        EXPECT_LT(out.find("connection broken!"), out.find("INFO: Und wir sind raus")) << out;
        EXPECT_FALSE(has(out, "logout (")) << out;
        EXPECT_EQ(server.requests(), "LOGIN_LLL(\"demo\",\"***\")\nREQUEST_LOGOUT_L()\n");
    }
}

// A signal's logout ends the client within its wait, whatever the server does:
// one that never answers, one whose answer waits behind a backlog of failing
// events (the chest's torch time, kind mismatches flooded for as long as the
// client stays, each ending a poll) that the client cannot get through in the
// wait, and one that refuses. Each end says why before its last line.
// The three clients run side by side, each signalled on its own step and timed
// from its own signal, so that the test takes about as long as its slowest case.
TEST(LoginProcessTest, ASignalsLogoutEndsTheClientWithinFiveSecondsWhateverTheServerDoes) {
    const std::string timedOut = "WARNING: the server has not answered the logout within ";
    const std::string refused = "WARNING: the server refused the logout: the program ends all the same\n";
    const std::string answered = "INFO: #### server calls:  logout (0)\n";
    const double wait = EngineFrame::SIGNAL_LOGOUT_WAIT_MS / 1000.0;
    struct Case {
        const char* name;
        std::string script;
        const char* shown;               // a message awaited before the signal (no comma; traces are not watched)
        std::vector<std::string> ends;   // the lines of which one says why it ends
    };
    const Case cases[] = {
        {"never answered", "login 0 1\nexpect REQUEST_LOGOUT_L\nsleep 600000\n", "loginResult", {timedOut}},
        {"answered behind a backlog",
         "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nsend NEW_ITEM_JS 900 41\nsend SET_POSITION_JSSSI 900 0 33 32 0\n"
         "on REQUEST_LOGOUT_L send LOGOUT_BI 0 0\nflood 7000 1 600000\nsend SET_BURNING_TIME_JI 900 5\nserve\n",
         "server calls: setBurningTime(900", {timedOut, answered}},
        {"refused", "login 0 1\non REQUEST_LOGOUT_L send LOGOUT_BI 1 30\nsleep 600000\n", "loginResult",
         {refused}},
    };
    using Clock = std::chrono::steady_clock;
    struct Run {
        WorkFolder work;
        std::unique_ptr<ServerProcess> server;
        std::unique_ptr<clienttest::ClientChild> client;
        Clock::time_point started, signalled;
        bool sent = false;
        std::optional<int> code;
        double seconds = 0;
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (const Case& c : cases) {
        auto run = std::make_unique<Run>();
        run->server = std::make_unique<ServerProcess>(c.script);
        run->work.configure(configuration(run->server->getPort()));
        // The signal comes once step 5 is taken, in a frame after the one that
        // showed the awaited line, and so after the frame that loads the world.
        // The file-size limit keeps a log that would run away from filling the disk.
        run->client = std::make_unique<clienttest::ClientChild>(
            run->work.path(), std::vector<std::string>{"demo", "secret"},
            std::string("wait:200,click:login,until:") + c.shown + ",wait:1,wait:1", 256L << 20);
        run->started = Clock::now();
        runs.push_back(std::move(run));
    }
    // Each client gets the bound of its own start (a loaded sanitizer build
    // logging in) and then of its own signal: past the wait and the margin
    // below, it is stuck.
    for (bool going = true; going;) {
        going = false;
        const auto now = Clock::now();
        for (auto& run : runs) {
            if (run->code) continue;
            if (!run->sent) {
                if (clienttest::has(run->client->follow(), "autoplay: step 5 of 5")) {
                    run->signalled = Clock::now();
                    run->sent = run->client->signal(SIGTERM);
                    if (!run->sent) continue;  // it ended before the signal
                } else if (now - run->started > std::chrono::seconds(120)) {
                    continue;
                }
            } else if ((run->code = run->client->waitForEnd(0))) {
                run->seconds = std::chrono::duration<double>(Clock::now() - run->signalled).count();
                continue;
            } else if (now - run->signalled > std::chrono::seconds(30)) {
                continue;
            }
            going = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        const Run& run = *runs[i];
        SCOPED_TRACE(c.name);
        const std::string out = run.client->output();
        const std::string tail = out.substr(out.size() - std::min<size_t>(out.size(), 3000));
        size_t why = std::string::npos;
        for (const std::string& line : c.ends) why = std::min(why, out.find(line));
        std::printf("%s: SIGTERM to the end %.2f s, %s\n", c.name, run.seconds,
                    why == std::string::npos ? "no reason" : out.substr(why, out.find('\n', why) - why).c_str());
        ASSERT_TRUE(run.sent) << "not signalled: no step 5 within 120 s of the start, or ended before it\n"
                              << out.substr(0, 4000);
        ASSERT_TRUE(run.code.has_value()) << "still running 30 s after the signal\n" << tail;
        EXPECT_EQ(*run.code, 0) << tail;
        EXPECT_TRUE(has(run.server->requests(), "REQUEST_LOGOUT_L()")) << run.server->requests();
        // Said once, then the last closing line; the backstop did not end it.
        ASSERT_NE(why, std::string::npos) << tail;
        EXPECT_LT(why, out.find("INFO: Und wir sind raus\n")) << tail;
        EXPECT_EQ(clienttest::count(out, "INFO: Und wir sind raus\n"), 1u) << tail;
        EXPECT_FALSE(has(out, zun::tools::TerminationSignals::BACKSTOP_LINE)) << tail;
        // The deadline counts from the request, which follows the signal.
        if (out.compare(why, timedOut.size(), timedOut) == 0) {
            EXPECT_GE(run.seconds, wait) << tail;
        }
        // The wait, and room for a loaded sanitizer build to take its last
        // frames and write its closing lines; the backstop lies beyond it.
        EXPECT_LT(run.seconds, wait + 8.0) << tail;
    }
}

// "Exit" asks the server; a connection lost meanwhile is only logged and the
// client goes on, but the next "Exit" ends it at once, asking nobody.
TEST(LoginProcessTest, ExitEndsTheClientAtOnceOnceTheServerHasClosedTheConnection) {
    WorkFolder work;
    ServerProcess server("login 0 1\nexpect REQUEST_LOGOUT_L\nclose\n");
    work.configure(configuration(server.getPort()));
    // Step 8, the second "Exit", comes only after the connection broke.
    clienttest::ClientChild client(work.path(), {"demo", "secret"},
                                   "wait:200,click:login,until:loginResult,key:ESCAPE,wait:100,click:exit,"
                                   "until:connection broken,click:exit,until:never shown");
    const auto code = client.waitForEnd(180000);
    ASSERT_TRUE(code.has_value()) << "still running after 180 s\n" << client.output();
    EXPECT_EQ(*code, 0) << client.output();
    const std::string out = client.output();
    const size_t broken = out.find("connection broken!");
    ASSERT_NE(broken, std::string::npos) << out;
    EXPECT_LT(broken, out.find("autoplay: step 8 of 9")) << out;
    EXPECT_LT(out.find("autoplay: step 8 of 9"), out.find("INFO: Und wir sind raus")) << out;
    EXPECT_EQ(server.requests(), "LOGIN_LLL(\"demo\",\"***\")\nREQUEST_LOGOUT_L()\n");
}

TEST(LoginProcessTest, MissingThemeImagesAreNamedAndEndTheStart) {
    WorkFolder work;
    const std::string theme = work.copyTheme("partial");
    std::filesystem::remove(theme + "/borders/reload.png");
    std::filesystem::remove(theme + "/backgrounds/login.jpg");
    auto run = runClient(work.path(), "", "");
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_TRUE(has(run.output, "ERROR: Theme image missing: data/gui/partial/borders/reload.png"));
    EXPECT_TRUE(has(run.output, "ERROR: Theme image missing: data/gui/partial/backgrounds/login.jpg"));
    EXPECT_FALSE(has(run.output, "login window shown"));
    // Every ERROR text also reaches the error stream; the log, not a terminal here, has no colours.
    EXPECT_TRUE(has(run.errors, "Theme image missing: data/gui/partial/borders/reload.png\n")) << run.errors;
    EXPECT_TRUE(has(run.errors, "The interface theme is incomplete, the client cannot start.\n")) << run.errors;
    EXPECT_FALSE(has(run.output, "\x1b")) << run.output;
}

// A login background larger than the screen is cut to the screen: the window
// covers it, and its fields and "Login" stand centred at their heights, so
// "Login" is pressed (and, with no address, ends the client).
TEST(LoginProcessTest, ALoginBackgroundLargerThanTheScreenKeepsLoginOnIt) {
    WorkFolder work;
    const std::string theme = work.copyTheme("large");
    const std::vector<uint32_t> pixels(size_t{4096} * 4096, 0xFF3A2E1Au);
    testsupport::writeFile(theme + "/backgrounds/login.jpg", testsupport::JpegWriter::rgb(4096, 4096, pixels, false));
    // Should "Login" be missed, Escape and "Exit" end the client with code 0.
    auto run = runClient(work.path(), "demo secret", "click:login,wait:5000,key:ESCAPE,click:exit");
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_TRUE(has(run.output, "autoplay: click at 512, 260\n")) << run.output;
    EXPECT_TRUE(has(run.output, "ERROR: Credentials and/or ip are missing")) << run.output;
}

TEST(LoginProcessTest, F12WritesAScreenshotThatImageMagickReads) {
    WorkFolder work;
    ServerProcess server("login 0 1\nserve\n");
    work.configure(configuration(server.getPort()));
    // A press at the login window saves nothing (the key belongs to the game
    // screen); two presses in a row after login (mostly in one second): two
    // pictures, neither overwritten.
    auto run = runClient(work.path(), "demo secret", "wait:200,key:F12," + LOGIN + ",key:F12,key:F12,wait:300" + LEAVE);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::filesystem::path> shots;
    for (const auto& e : std::filesystem::directory_iterator(work.path() + "/screenshots")) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 2u);
    for (const auto& shot : shots) {
        const std::string name = shot.filename().string();
        EXPECT_TRUE(has(run.output, "     saving screenshot: screenshots/" + name));
        EXPECT_EQ(name.rfind("screenshot_", 0), 0u);
        std::FILE* pipe = popen(("identify -format '%m %w %h' '" + shot.string() + "' 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char text[256] = {};
        size_t n = std::fread(text, 1, sizeof text - 1, pipe);
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(std::string(text, n), "TGA 1024 768") << name;
    }
}

// Under a file-size limit (as on a full disk) F12 fails with the reason, leaves
// no file behind, and the client goes on and ends normally.
TEST(LoginProcessTest, F12UnderAFileSizeLimitSaysWhyAndTheClientGoesOn) {
    WorkFolder work;
    ServerProcess server("login 0 1\nserve\n");
    work.configure(configuration(server.getPort()));
    clienttest::ClientChild client(work.path(), {"demo", "secret"},
                                   LOGIN + ",key:F12,wait:300" + LEAVE, 1024 * 1024);
    const auto code = client.waitForEnd(180000);
    ASSERT_TRUE(code.has_value()) << client.output();
    EXPECT_EQ(*code, 0) << client.output();
    EXPECT_TRUE(has(client.output(), "ERROR: quilmar::sdl::SDLWrapper::saveImage failed: could not write file "
                                     "screenshots/screenshot_"))
        << client.output();
    EXPECT_TRUE(has(client.output(), ".tga: File too large\n")) << client.output();
    EXPECT_FALSE(has(client.output(), "saving screenshot"));
    EXPECT_TRUE(std::filesystem::is_empty(work.path() + "/screenshots"));
}

TEST(LoginProcessTest, TheGameScreenShowsThePanelsWhereTheLayoutPutsThem) {
    WorkFolder work;
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret", LOGIN + ",key:F12,wait:300" + LEAVE, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::filesystem::path shot;
    for (const auto& e : std::filesystem::directory_iterator(work.path() + "/screenshots")) shot = e.path();
    // ImageMagick reads the screenshot (honouring its top-down row order) into a PNG.
    const std::string png = shot.string() + ".png";
    ASSERT_EQ(std::system(("convert '" + shot.string() + "' '" + png + "'").c_str()), 0);
    SDL_Surface* screen = IMG_Load(png.c_str());
    ASSERT_NE(screen, nullptr) << png;
    // Each theme picture must appear at its place: every opaque pixel of its
    // middle row is found there on the screen.
    struct Place {
        const char* file;
        int x, y;
    };
    const Place places[] = {{"buttons/spells.png", 868, 51},   {"buttons/quests.png", 906, 51},
                            {"buttons/stats.png", 944, 51},    {"buttons/equipment.png", 982, 51},
                            {"buttons/inventory.png", 500, 50}, {"buttons/channels.png", 1, 618},
                            {"buttons/friends_small.png", 35, 618}, {"borders/reload.png", 817, 50},
                            {"borders/reload.png", 817, 64},   {"borders/eckeliob.png", 0, 650}};
    for (const Place& p : places) {
        SDL_Surface* image = IMG_Load((testsupport::sampleRoot().path() + "/data/gui/default/" + p.file).c_str());
        ASSERT_NE(image, nullptr) << p.file;
        int compared = 0;
        const int row = image->h / 2;
        for (int x = 0; x < image->w; ++x) {
            uint8_t alpha = 0;
            uint32_t expected = rgbAt(image, x, row, &alpha);
            if (alpha != 255) continue;
            EXPECT_EQ(rgbAt(screen, p.x + x, p.y + row), expected) << p.file << " column " << x;
            ++compared;
        }
        EXPECT_GT(compared, 0) << p.file;
        SDL_FreeSurface(image);
    }
    // The login window is gone: its background no longer shows in the middle.
    SDL_Surface* login = IMG_Load((testsupport::sampleRoot().path() + "/data/gui/default/backgrounds/login.jpg").c_str());
    ASSERT_NE(login, nullptr);
    int same = 0;
    for (int x = 0; x < login->w; x += 8) same += rgbAt(screen, 312 + x, 234 + 150) == rgbAt(login, x, 150);
    EXPECT_LT(same, login->w / 8 / 2);
    SDL_FreeSurface(login);
    SDL_FreeSurface(screen);
}

TEST(LoginProcessTest, ArrowKeysWalkAtThePlayersPaceAndSendEachStep) {
    WorkFolder work;
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nserve\n");
    work.configure(configuration(server.getPort()));
    // The two RIGHT presses are handled in one loop iteration, however slow it
    // is: the second comes before the step time (500 ms) has passed and is
    // ignored. Each later key comes at least a step time after the one before.
    auto run = runClient(work.path(), "demo secret",
                         LOGIN + ",until:setPosition: 0/32/32/0,key:RIGHT*2,wait:1000,key:DOWN,wait:1000,key:LEFT,wait:500" + LEAVE);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "#### server calls:  setPosition: 0/32/32/0"));
    const std::string requests = server.requests();
    EXPECT_TRUE(has(requests, "GOTO_POS_LSSSI(0,33,32,")) << requests;
    EXPECT_TRUE(has(requests, "GOTO_POS_LSSSI(0,33,33,")) << requests;
    EXPECT_TRUE(has(requests, "GOTO_POS_LSSSI(0,32,33,")) << requests;
    EXPECT_FALSE(has(requests, "GOTO_POS_LSSSI(0,34,32,")) << requests;
    size_t steps = 0;
    for (size_t at = requests.find("GOTO_POS"); at != std::string::npos; at = requests.find("GOTO_POS", at + 1)) ++steps;
    EXPECT_EQ(steps, 3u) << requests;
}
