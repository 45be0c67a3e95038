// velmora-navisim [--root DIR] [--name NAME] [--no-window] [--window-delay MS] [--end-after S]:
// the navigation simulator. Started by the shell (no arguments) it joins the shell's root and screen,
// reads its behaviour from the file beside it (NaviBehaviour.h) and ends when the shell has gone;
// started by hand it runs until told to quit.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "sim/frame/StartedProgram.h"
#include "sim/navi/NaviBehaviour.h"
#include "sim/navi/NaviSim.h"
#include "velmora/PlatformConfig.h"

using velmora::sim::NaviBehaviour;

namespace {

const char kUsage[] =
    "usage: velmora-navisim [--root DIR] [--name NAME] [--no-window] [--window-delay MS] [--end-after S]\n";

std::string StemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

bool ReadBehaviourFile(const std::string& program, NaviBehaviour* behaviour) {
    std::string path = NaviBehaviour::FileFor(program);
    std::ifstream in(path);
    if (!in)
        return true; // none: the defaults
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (NaviBehaviour::Parse(text, behaviour, &error))
        return true;
    std::fprintf(stderr, "velmora-navisim: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool ParseArguments(int argc, char** argv, std::string* name, NaviBehaviour* behaviour) {
    behaviour->followStarter = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--no-window")
            behaviour->window = false;
        else if (a == "--root" && hasValue)
            velmora::Config().root = argv[++i];
        else if (a == "--name" && hasValue)
            *name = argv[++i];
        else if (a == "--window-delay" && hasValue)
            behaviour->windowDelayMs = std::atoi(argv[++i]);
        else if (a == "--end-after" && hasValue)
            behaviour->endAfterS = std::atoi(argv[++i]);
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string name = StemOf(argv[0]);
    NaviBehaviour behaviour;
    velmora::sim::StartedProgram::JoinStarter();
    if (argc == 1 ? !ReadBehaviourFile(argv[0], &behaviour)
                  : !ParseArguments(argc, argv, &name, &behaviour)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return velmora::sim::NaviSim(name, behaviour).Run();
}
