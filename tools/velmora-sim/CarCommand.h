// velmora-sim ROOT rearview CODE | reverse on|off [driver|mcu] | event wait NAME [MS] | usbhub:
// what the rear-view and USB drivers tell a running shell through their named events, and the gear
// as the MCU reports it (item 7, through the simulator).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class CarCommand {
public:
    // Runs a line on the simulator's control channel; its exit code.
    using SimLine = std::function<int(const std::string& line)>;

    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 1 failed (or no data in time), 2 usage.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err, const SimLine& simLine);
    // "0x2222", "2222" (hexadecimal, as the driver's codes are written) or "8738" → the code.
    static bool Code(const std::string& text, unsigned* code);

private:
    static int Signal(const char16_t* name, unsigned data, bool withData, std::ostream& err);
    static int Reverse(const std::vector<std::string>& words, std::ostream& err, const SimLine& simLine);
    static int WaitEvent(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
};
