// Where the library's iperf runs hand their texts: the output and result callbacks of the shell's init
// record, as wide texts, from the runs' threads.
#pragma once

#include <string>

#include "carplayapi.h"

namespace velmora::sim::carplay {

class CarplayIperfSink {
public:
    // Keeps the record's two iperf callbacks with their contexts.
    static void Keep(const CarPlayInitRecord& record);
    static void Output(const std::string& text);
    static void Result(const std::string& text);
};

} // namespace velmora::sim::carplay
