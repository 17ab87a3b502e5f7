// The scripted game server for tests and the demo:
//   quilmar_testserver [--port N] [--script FILE] [--record FILE] [--port-file FILE] [--once]
// Listens on 127.0.0.1 (port 8191 unless given; 0 picks a free one), plays the
// script (the demo script unless given) to each client in turn and writes
// every request it receives as a line to the record file or standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "Script.h"
#include "TestServer.h"

namespace {

int usage() {
    std::cerr << "usage: quilmar_testserver [--port N] [--script FILE] [--record FILE] [--port-file FILE] [--once]\n";
    return 2;
}

// The port of the text: decimal digits only, 0 to 65535.
std::optional<int> portNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    const int port = std::stoi(text);
    if (port > 65535) return {};
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8191;
    std::string scriptPath = QUILMAR_TESTSERVER_DEMO, recordPath, portFile;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--once") once = true;
        else if (arg == "--port" && hasValue) {
            const std::optional<int> number = portNumber(argv[++i]);
            if (!number) {
                std::cerr << "quilmar_testserver: --port takes a number from 0 to 65535, not \"" << argv[i] << "\"\n";
                return usage();
            }
            port = *number;
        }
        else if (arg == "--script" && hasValue) scriptPath = argv[++i];
        else if (arg == "--record" && hasValue) recordPath = argv[++i];
        else if (arg == "--port-file" && hasValue) portFile = argv[++i];
        else return usage();
    }
    // Checked before listening: a client must never find a server whose port nobody can learn.
    if (!portFile.empty()) {
        const std::filesystem::path folder = std::filesystem::path(portFile).parent_path();
        std::error_code error;
        if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
            std::cerr << "quilmar_testserver: --port-file: no folder \"" << folder.string() << "\" for \"" << portFile
                      << "\"\n";
            return usage();
        }
    }
    try {
        auto script = quilmar::testserver::Script::load(scriptPath);
        std::ofstream recordFile;
        if (!recordPath.empty()) {
            recordFile.open(recordPath, std::ios::app);
            if (!recordFile) throw std::runtime_error("cannot write " + recordPath);
        }
        std::ostream& out = recordPath.empty() ? std::cout : recordFile;
        std::mutex outMutex;
        quilmar::testserver::TestServer server(std::move(script), [&](const std::string& line) {
            std::lock_guard lock(outMutex);
            out << line << std::endl;
        });
        server.listen(port);
        if (!portFile.empty()) {
            // Written to a side name and renamed, so a reader never sees half a
            // number; a file not written or not renamed ends the server before it
            // listens for a client that could never learn its port.
            const std::string part = portFile + ".part";
            std::ofstream partFile(part);
            partFile << server.getPort() << "\n";
            partFile.close();
            if (!partFile) {
                const int error = errno;
                std::remove(part.c_str());
                throw std::runtime_error("cannot write " + part + ": " + std::strerror(error));
            }
            if (std::rename(part.c_str(), portFile.c_str()) != 0) {
                const int error = errno;
                std::remove(part.c_str());
                throw std::runtime_error("cannot rename " + part + " to " + portFile + ": " + std::strerror(error));
            }
        }
        std::cerr << "quilmar_testserver: listening on 127.0.0.1:" << server.getPort() << std::endl;
        do {
            server.serveOne();
            if (!server.getError().empty()) std::cerr << "quilmar_testserver: " << server.getError() << std::endl;
        } while (!once);
        return server.getError().empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "quilmar_testserver: " << e.what() << std::endl;
        return 1;
    }
}
