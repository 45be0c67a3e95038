// The simulated tuner in velmora-simd: its control commands ("radio status", "radio stations",
// "radio add|remove|level|tune|load|log", and the RDS ones of TunerRdsCommands) and the timer that
// walks a scan and sends its reports and the answers held back.
#pragma once

#include <string>
#include <vector>

#include "sim/frame/CommandTable.h"
#include "sim/frame/PollLoop.h"
#include "sim/frame/PortEnd.h"
#include "sim/mcu/McuProtocol.h"

namespace velmora::sim {

class TunerService {
public:
    TunerService(PollLoop& loop, PortEnd& port, McuProtocol& mcu);
    ~TunerService();
    TunerService(const TunerService&) = delete;
    TunerService& operator=(const TunerService&) = delete;

    void Register(CommandTable& table);

private:
    void Wake();
    void OnTimer();
    CommandReply Send(const std::vector<McuTuner::Report>& reports);
    CommandReply Add(const std::vector<std::string>& args);
    CommandReply Remove(const std::vector<std::string>& args);
    CommandReply Level(const std::vector<std::string>& args);
    CommandReply Tune(const std::vector<std::string>& args);
    CommandReply Load(const std::vector<std::string>& args);
    CommandReply Log(const std::vector<std::string>& args);

    PollLoop& m_loop;
    PortEnd& m_port;
    McuProtocol& m_mcu;
    int m_timer = -1;
    bool m_armed = false;
};

} // namespace velmora::sim
