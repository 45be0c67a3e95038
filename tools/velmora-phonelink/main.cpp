// velmora-phonelink [ARGUMENTS...]: the phone-link client programs. Installed as
// "Vantrell\HMI\VantrellClient.exe", "WebLink\WebLinkClientApp.exe" or "easyconnected\EasyConnected.exe"
// under "\ResidentFlash\", the file's name says which client it plays; the shell that starts it passes
// its data root and screen on. It ends when that shell has gone.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/frame/StartedProgram.h"
#include "sim/phonelink/EasyConnectedClient.h"
#include "sim/phonelink/VantrellClient.h"
#include "sim/phonelink/WebLinkClient.h"

namespace {

std::string StemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string stem = StemOf(argv[0]);
    velmora::sim::StartedProgram::JoinStarter();
    std::unique_ptr<velmora::sim::PhoneLinkClient> client;
    if (strcasecmp(stem.c_str(), "VantrellClient") == 0)
        client = std::make_unique<velmora::sim::VantrellClient>(arguments);
    else if (strcasecmp(stem.c_str(), "WebLinkClientApp") == 0)
        client = std::make_unique<velmora::sim::WebLinkClient>(arguments);
    else if (strcasecmp(stem.c_str(), "EasyConnected") == 0)
        client = std::make_unique<velmora::sim::EasyConnectedClient>(arguments);
    if (!client) {
        std::fputs("velmora-phonelink: install it as VantrellClient.exe, WebLinkClientApp.exe or "
                   "EasyConnected.exe\n",
                   stderr);
        return 2;
    }
    return client->Main();
}
