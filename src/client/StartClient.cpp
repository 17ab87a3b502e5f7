#include "client/StartClient.h"

#include "tools/INIParser.h"
#include "tools/Logger.h"

using zun::tools::INIParser;
using zun::tools::Logger;

int StartClient::main(const std::vector<std::string>& args) {
    INIParser::loadFile(std::string("data") + "/" + "config" + "/" + "quilmar.ini");
    Logger::setLogLevel(INIParser::getInt("logging.level", 0));
    LoginData login = readArguments(args);
    (void)login;  // the login dialog takes it over once the application object exists
    return 0;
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
