/*
 * Holds the process-wide settings and fills a configuration from the command line.
 * ParseCommandLine walks the arguments once, storing options as it meets them and gathering the
 * other words into *rest. It stops at the first bad argument with the reason in *error, and
 * settings stored before that point stay changed.
 */
#include "velmora/PlatformConfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora {

PlatformConfig& Config() {
    // Built on the first call; each caller gets a reference to the same object, so a change is
    // seen everywhere.
    static PlatformConfig config;
    return config;
}

namespace {

bool ParseScreen(const char* text, PlatformConfig* config) {
    int w = 0, h = 0;
    char x = 0;
    char tail = 0;
    // The fourth conversion catches trailing text: "800x480" fills three fields, "800x480p" four
    // and "800x" two, so only the first passes. Both sides must then lie within 16 to 8192.
    if (std::sscanf(text, "%d%c%d%c", &w, &x, &h, &tail) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    config->screenWidth = w;
    config->screenHeight = h;
    return true;
}

bool ParseSeconds(const char* text, double* out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // Something must be parsed and nothing may follow it, so "2.5" passes while "2.5s" and an
    // empty text fail.
    if (end == text || *end || v < 0)
        return false;
    *out = v;
    return true;
}

} // namespace

bool ParseCommandLine(int argc, char** argv, PlatformConfig* config, std::string* rest, std::string* error) {
    rest->clear();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                *error = std::string(name) + " needs a value";
                return nullptr;
            }
            // Moves the loop's own index, so the value is not looked at again as an option, even
            // if it starts with "--".
            return argv[++i];
        };
        if (arg == "--root") {
            const char* v = value("--root");
            if (!v)
                return false;
            config->root = v;
        } else if (arg == "--headless") {
            config->headless = true;
        } else if (arg == "--no-sim") {
            config->startSimulator = false;
        } else if (arg == "--screen") {
            const char* v = value("--screen");
            if (!v)
                return false;
            if (!ParseScreen(v, config)) {
                *error = "--screen wants WIDTHxHEIGHT, as 800x480";
                return false;
            }
        } else if (arg == "--quit-after") {
            const char* v = value("--quit-after");
            if (!v)
                return false;
            if (!ParseSeconds(v, &config->quitAfterSeconds)) {
                *error = "--quit-after wants a number of seconds";
                return false;
            }
        } else if (arg == "--final-frame") {
            const char* v = value("--final-frame");
            if (!v)
                return false;
            config->finalFramePath = v;
        } else if (arg.rfind("--", 0) == 0) {
            *error = "unknown option " + arg;
            return false;
        } else {
            // Plain words are joined by one space in their order, wherever they stand among the
            // options.
            if (!rest->empty())
                rest->push_back(' ');
            *rest += arg;
        }
    }
    return true;
}

} // namespace velmora
