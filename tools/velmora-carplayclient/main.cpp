// velmora-carplayclient: the CarPlay library's client program ("\Windows\CarPlayClient.exe" under a
// root). Started by the library it joins the shell's root and screen and ends when the shell has gone.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/carplay/client/CarplayClient.h"
#include "velmora/PlatformConfig.h"

int main(int argc, char**) {
    const char* root = std::getenv("VELMORA_ROOT");
    if (argc != 1 || !root) {
        std::fputs("usage: velmora-carplayclient (started by the CarPlay library)\n", stderr);
        return 2;
    }
    velmora::Config().root = root;
    int w = 0, h = 0;
    const char* screen = std::getenv("VELMORA_SCREEN");
    if (screen && std::sscanf(screen, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        velmora::Config().screenWidth = w;
        velmora::Config().screenHeight = h;
    }
    velmora::Config().headless = screen && std::string(screen).find(",headless") != std::string::npos;
    velmora::Config().crossProcessWindows = true;
    return velmora::sim::CarplayClient(root).Run();
}
