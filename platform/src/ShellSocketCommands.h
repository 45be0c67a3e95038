// The shell socket's commands besides the pointer's: the video input ("video signal on|off",
// "video system N", "video status"), "screen", which answers the screen as it shows now, a PNG
// file in base64 lines, "page PANELID [PARA]", which opens a panel as the device page does, and
// "carplay TYPE VALUE", a notice as the CarPlay adapter posts it, and "media ...", the media engine's
// status, log and faults (MediaMonitor), and "display gamma", the display driver's last gamma ramp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class ShellSocketCommands {
public:
    // True for a line these commands take.
    static bool Takes(std::string_view line);
    // The reply lines; "" when done, else the reason the line was refused.
    static std::string Run(std::string_view line, std::vector<std::string>* lines);

    static std::string Base64(const std::string& bytes);
};

} // namespace velmora
