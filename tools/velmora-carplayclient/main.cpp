// velmora-carplayclient: the CarPlay library's client program ("\Windows\CarPlayClient.exe" under a
// root). Started by the library it joins the shell's root and screen and ends when the shell has gone.
#include <cstdio>
#include <cstdlib>

#include "sim/carplay/client/CarplayClient.h"
#include "sim/frame/StartedProgram.h"

int main(int argc, char**) {
    const char* root = std::getenv("VELMORA_ROOT");
    if (argc != 1 || !root) {
        std::fputs("usage: velmora-carplayclient (started by the CarPlay library)\n", stderr);
        return 2;
    }
    velmora::sim::StartedProgram::JoinStarter();
    return velmora::sim::CarplayClient(root).Run();
}
