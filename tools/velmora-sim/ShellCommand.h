// velmora-sim ROOT video …|screen FILE.png: lines to the running shell's socket. "video" sets or
// reads the video input behind the port; "screen" takes the screen as it shows now, which travels
// as base64 lines and is written here as FILE.png.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class ShellCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 1 refused or failed, 2 usage or no shell.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);
    // The bytes of base64 text; false when it is not base64.
    static bool Decode(const std::string& text, std::string* bytes);
};
