#include <string>
#include <vector>

#include "client/StartClient.h"
#include "tools/SystemProperties.h"

int main(int argc, char** argv) {
    // The client always runs on the SDL display.
    zun::tools::SystemProperties::setProperty("SDL", "true");
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return StartClient::main(args);
}
