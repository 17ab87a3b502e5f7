#pragma once

#include <optional>
#include <string>
#include <vector>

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

    // Loads the configuration file, sets the minimum log level, checks the
    // theme, makes the application object, hands it the login data from the
    // arguments (the program name excluded) and runs it; never returns.
    static int main(const std::vector<std::string>& args);

    // Three arguments give address, user name and password; two give user name
    // and password with the address from "server.ip"; any other number gives
    // the address from "server.ip" only.
    static LoginData readArguments(const std::vector<std::string>& args);
};
