#include "client/StartClient.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include "client/ClientRelease.h"
#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "tools/Fatal.h"
#include "tools/INIParser.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"
#include "tools/TerminationSignals.h"

using zun::tools::INIParser;
using zun::tools::Logger;

int StartClient::main(const std::vector<std::string>& args) {
    start(args).go();
    return 0;  // go() never returns
}

quilmar::client::EngineFrame& StartClient::start(const std::vector<std::string>& args) {
    // ERROR lines reach the error stream from the first one on; the
    // application object installs its own error stream later.
    Logger::setErrorPrinter(&zun::tools::PrintStream::standardError());
    zun::tools::Fatal::installTerminateHandler();
    // Before SDL starts: Ctrl-C and kill reach the client instead of SDL's quit event.
    zun::tools::TerminationSignals::install();
    // A write past a file-size limit fails with EFBIG (a screenshot says so)
    // instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    // A write to a pipe whose reader has gone (the log piped to a pager or a
    // filter that quit) fails with EPIPE instead of ending the process: a log
    // reader that goes away must not end the game. The sockets already send
    // with no signal.
    signal(SIGPIPE, SIG_IGN);
    // Every path is relative to the working folder: without its data folder
    // nothing loads, and one line says so in place of an error per file.
    std::error_code error;
    if (!std::filesystem::is_directory("data", error)) {
        const std::filesystem::path here = std::filesystem::current_path(error);
        zun::tools::Fatal::error("No folder \"data\" in " + (error ? std::string("the working folder") : here.string()) +
                                     ": the client starts from the folder that holds data/.",
                                 -1);
    }
    INIParser::loadFile(std::string("data") + "/" + "config" + "/" + "quilmar.ini");
    Logger::setLogLevel(INIParser::getInt("logging.level", 0));
    // Every way out frees the caches and surfaces first.
    quilmar::client::ClientRelease::install();
    // Every theme image is needed (window sizes and bars come from them): name
    // each missing one, then stop.
    if (!quilmar::client::GUIConstants::checkTheme()) {
        zun::tools::Fatal::error("The interface theme is incomplete, the client cannot start.", -1);
    }
    quilmar::client::EngineFrame& frame = quilmar::client::EngineFrame::getInstance();
    LoginData login = readArguments(args);
    frame.setIP(login.ip);
    if (args.size() == 2 || args.size() == 3) {
        frame.setUsername(login.username);
        frame.setPassword(login.password);
    }
    return frame;
}

StartClient::LoginData StartClient::readArguments(const std::vector<std::string>& args) {
    LoginData login;
    if (args.size() == 3) {
        login.ip = args[0];
        login.username = args[1];
        login.password = args[2];
    } else if (args.size() == 2) {
        login.ip = INIParser::getValue("server.ip");
        login.username = args[0];
        login.password = args[1];
    } else {
        login.ip = INIParser::getValue("server.ip");
    }
    return login;
}
