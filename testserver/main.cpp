// The scripted game server for tests and the demo:
//   quilmar_testserver [--port N] [--script FILE] [--record FILE] [--port-file FILE] [--once]
// Listens on 127.0.0.1 (port 8191 unless given; 0 picks a free one), plays the
// script (the demo script unless given) to each client in turn and writes
// every request it receives as a line to the record file or standard output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "Script.h"
#include "TestServer.h"

namespace {

int usage() {
    std::cerr << "usage: quilmar_testserver [--port N] [--script FILE] [--record FILE] [--port-file FILE] [--once]\n";
    return 2;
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
        else if (arg == "--port" && hasValue) port = std::atoi(argv[++i]);
        else if (arg == "--script" && hasValue) scriptPath = argv[++i];
        else if (arg == "--record" && hasValue) recordPath = argv[++i];
        else if (arg == "--port-file" && hasValue) portFile = argv[++i];
        else return usage();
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
            // Written to a side name and renamed, so a reader never sees half a number.
            std::string part = portFile + ".part";
            std::ofstream(part) << server.getPort() << "\n";
            std::rename(part.c_str(), portFile.c_str());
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
