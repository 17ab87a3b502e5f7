#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quilmar::client {
class EngineFrame;
}

// The entry class of the client.
class StartClient {
public:
    // Server address, user name and password from the command line and the
    // configuration; absent values stay empty.
    struct LoginData {
        std::optional<std::string> ip;
        std::optional<std::string> username;
        std::optional<std::string> password;
    };

    // start(args), then runs the application object; never returns.
    static int main(const std::vector<std::string>& args);
    // Installs the process's handlers (the log's error printer, the terminate
    // handler, the termination signals), loads the configuration file, sets the
    // minimum log level, checks the theme, makes the application object and
    // hands it the login data from the arguments (the program name excluded).
    // A missing data folder or an incomplete theme ends the process with -1.
    static quilmar::client::EngineFrame& start(const std::vector<std::string>& args);

    // Three arguments give address, user name and password; two give user name
    // and password with the address from "server.ip"; any other number gives
    // the address from "server.ip" only.
    static LoginData readArguments(const std::vector<std::string>& args);
};
