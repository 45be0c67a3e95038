// The console of the iperf run pages: the beginning of the run's output up to its N-th line feed (a line
// feed at index 0 not counted), so the console stops growing after N lines.
#pragma once

#include <string>

class CIperfConsoleText {
public:
    static std::u16string FirstLines(const std::u16string& output, int lines);
};
