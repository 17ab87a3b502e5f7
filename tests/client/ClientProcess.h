#pragma once

// Runs the client program against the scripted game server: a working folder
// over the generated sample data with its own configuration, the server as a
// child process on a free port, and the client with input steps played in.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/SampleTheme.h"
#include "support/Capture.h"
#include "support/Files.h"

namespace clienttest {

// A working folder whose data/ links every entry of the sample data but the
// configuration, which each test writes.
class WorkFolder {
public:
    WorkFolder() {
        const std::filesystem::path sample = testsupport::sampleRoot().path();
        std::filesystem::create_directories(dir.path() + "/data/config");
        for (const auto& entry : std::filesystem::directory_iterator(sample / "data"))
            if (entry.path().filename() != "config")
                std::filesystem::create_directory_symlink(entry.path(), dir.path() + "/data/" + entry.path().filename().string());
        std::filesystem::create_symlink(sample / "data.zip", dir.path() + "/data.zip");
    }
    void configure(const std::string& ini) const { dir.write("data/config/quilmar.ini", ini); }
    // A copy of the sample theme under the name, chosen by the configuration,
    // in an interface folder of this work folder's own; its path.
    std::string copyTheme(const std::string& name) const {
        configure("[gui]\ntheme = " + name + "\n");
        const std::string gui = dir.path() + "/data/gui";
        std::filesystem::remove(gui);
        std::filesystem::create_directories(gui);
        std::filesystem::copy(testsupport::sampleRoot().path() + "/data/gui/default", gui + "/" + name,
                              std::filesystem::copy_options::recursive);
        return gui + "/" + name;
    }
    const std::string& path() const { return dir.path(); }

private:
    testsupport::TempDir dir;
};

// The scripted server as a child process, on a free port, recording requests.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& script) {
        scriptFile = files.write("test.script", script);
        portFile = files.path() + "/port";
        recordFile = files.path() + "/record";
        pid = fork();
        if (pid == 0) {
            execl(QUILMAR_TESTSERVER, QUILMAR_TESTSERVER, "--port", "0", "--script", scriptFile.c_str(), "--record",
                  recordFile.c_str(), "--port-file", portFile.c_str(), "--once", static_cast<char*>(nullptr));
            _exit(127);
        }
        // A sanitizer build on a busy machine may take a while to start; a
        // server that ended instead is not waited for.
        int status = 0;
        for (int i = 0; i < 12000 && !std::filesystem::exists(portFile); ++i) {
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string text = testsupport::readFile(portFile);
        if (text.empty() || text.find_first_not_of("0123456789\n") != std::string::npos) {
            if (pid < 0)
                throw std::runtime_error("the test server ended with status " + std::to_string(status) +
                                         " before it wrote its port");
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            throw std::runtime_error("no port from the test server: \"" + text + "\"");
        }
        port = std::stoi(text);
    }
    ~ServerProcess() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int getPort() const { return port; }
    std::string requests() const { return testsupport::readFile(recordFile); }

private:
    testsupport::TempDir files;
    std::string scriptFile, portFile, recordFile;
    pid_t pid = -1;
    int port = 0;
};

struct RunResult {
    int exitCode;
    std::string output;  // the standard output, then the error stream
    std::string errors;  // the error stream alone
    // The client's peak resident memory in KiB (the largest of the processes the run waited for).
    long peakKiB = 0;
};

// Runs the client in the folder with the arguments and the input steps; the
// exit code as the shell sees it (-1 reads 255), the standard output and error.
// With onDisplay and an X display (the Xvfb of scripts/test) the client draws
// there instead of on SDL's dummy driver. A client still running after
// limitSeconds is killed: a bound for a stuck client, far above what a
// sanitizer build on a busy machine needs.
inline RunResult runClient(const std::string& folder, const std::string& args, const std::string& autoplay,
                           bool onDisplay = false, int limitSeconds = 180) {
    const char* display = std::getenv("DISPLAY");
    const bool x11 = onDisplay && display != nullptr && *display != '\0';
    // A stuck client is killed outright. A sanitizer build checks for leaks
    // at the client's exit as well.
    testsupport::TempDir scratch;
    const std::string errorFile = scratch.path() + "/errors";
    std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=" +
                          (x11 ? "x11" : "dummy") + " QUILMAR_AUTOPLAY='" + autoplay +
                          "' timeout -s KILL " + std::to_string(limitSeconds) + " '" QUILMAR_BINARY "' " + args +
                          " 2>'" + errorFile + "'";
    RunResult result{-1, "", ""};
    int fds[2];
    if (pipe(fds) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
    // The shell's usage takes in its waited-for children: the maximum is the client's peak.
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = testsupport::readFile(errorFile);
    result.output += result.errors;
    result.peakKiB = usage.ru_maxrss;
    return result;
}

// The client as a child process the test holds by its id (to signal it), on
// SDL's dummy driver, its standard output and error going to one file.
class ClientChild {
public:
    // A fileSizeLimit of 0 or more caps the size of each file the client writes (RLIMIT_FSIZE).
    // An outputFd of 0 or more takes the standard output and error in place of
    // the file (whose output() is then empty).
    ClientChild(const std::string& folder, const std::vector<std::string>& args, const std::string& autoplay,
                long fileSizeLimit = -1, int outputFd = -1) {
        logFile = scratch.path() + "/client.log";
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (!entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("QUILMAR_AUTOPLAY=") &&
                !entry.starts_with("ASAN_OPTIONS="))
                env.push_back(entry);
        }
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("QUILMAR_AUTOPLAY=" + autoplay);
        std::vector<std::string> argv{QUILMAR_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> envp, argp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        for (std::string& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            int out = outputFd >= 0 ? outputFd : ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || ::chdir(folder.c_str()) != 0) _exit(127);
            ::dup2(out, 1);
            ::dup2(out, 2);
            if (fileSizeLimit >= 0) {
                rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execve(argp[0], argp.data(), envp.data());
            _exit(127);
        }
    }
    ~ClientChild() {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    ClientChild(const ClientChild&) = delete;
    ClientChild& operator=(const ClientChild&) = delete;

    pid_t getPid() const { return pid; }
    // Sends the signal to the child while it runs; false once it has ended (its
    // id may then belong to another process).
    bool signal(int number) { return pid > 0 && !reap() && kill(pid, number) == 0; }
    std::string output() const { return testsupport::readFile(logFile); }
    // The output so far, read on from where the last call left off: a wait on a
    // log of megabytes reads each byte once.
    const std::string& follow() const {
        std::ifstream in(logFile, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(followed.size()));
        char buffer[1 << 16];
        while (in && (in.read(buffer, sizeof buffer), in.gcount() > 0))
            followed.append(buffer, static_cast<size_t>(in.gcount()));
        return followed;
    }
    // Whether the condition on the output (followed) came to hold within the
    // limit, looked at every 20 ms; false at once when the child has ended
    // without it, as nothing more will come.
    template <class Condition>
    bool waitFor(Condition done, int limitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            const bool ended = reap();
            if (done(follow())) return true;
            if (ended || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Whether the output holds the text within the limit.
    bool waitForOutput(const std::string& text, int limitMs) {
        size_t from = 0;
        return waitFor(
            [&](const std::string& out) {
                const size_t at = out.find(text, from);
                // A match not found so far starts past what was searched.
                from = out.size() >= text.size() ? out.size() - text.size() + 1 : 0;
                return at != std::string::npos;
            },
            limitMs);
    }
    // The exit code once the child has ended within the limit (-1 when a signal
    // ended it); nothing while it still runs.
    std::optional<int> waitForEnd(int limitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!reap() && std::chrono::steady_clock::now() <= deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return code;
    }

private:
    // Whether the child has ended; its exit code is kept once it has.
    bool reap() {
        int status = 0;
        if (pid > 0 && !ended && waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return ended || pid <= 0;
    }

    testsupport::TempDir scratch;
    std::string logFile;
    mutable std::string followed;
    pid_t pid = -1;
    bool ended = false;
    std::optional<int> code;
};

inline std::string configuration(int port, bool withAddress = true) {
    return std::string("[server]\n") + (withAddress ? "ip = 127.0.0.1\n" : "") + "port = " + std::to_string(port) + "\n";
}

// Whether the text holds the part (a log line, a recorded request).
inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How often the part occurs in the text, occurrences not overlapping.
inline size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A screenshot as ImageMagick reads it: 0xRRGGBB per pixel, rows top down;
// empty when it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
inline Picture readPicture(const std::string& path) {
    Picture picture;
    std::FILE* size = popen(("identify -format '%w %h' '" + path + "' 2>/dev/null").c_str(), "r");
    if (size == nullptr) return picture;
    if (std::fscanf(size, "%d %d", &picture.width, &picture.height) != 2) picture.width = picture.height = 0;
    pclose(size);
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 8192 || picture.height > 8192) return Picture{};
    std::FILE* raw = popen(("convert '" + path + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r");
    if (raw == nullptr) return Picture{};
    std::vector<unsigned char> bytes(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), raw);
    pclose(raw);
    if (read != bytes.size()) return Picture{};
    picture.pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    return picture;
}

// The facts of each "[section]" of a client's state file: "name: value" lines,
// and "name:" lines (a fact with no value) as empty values.
using StateSections = std::map<std::string, std::map<std::string, std::string>>;
inline StateSections stateSections(const std::string& text) {
    StateSections sections;
    std::string section;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (colon != std::string::npos)
            sections[section][line.substr(0, colon)] = line.substr(colon + 2);
        else if (!line.empty() && line.back() == ':')
            sections[section][line.substr(0, line.size() - 1)] = "";
    }
    return sections;
}

}  // namespace clienttest
