// The simulated GPS receiver: a pty port ("COM7" unless told otherwise) on the simulator's loop,
// sending RMC and GGA once a second from its fix and its clock. "gps …" commands steer it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "sim/frame/CommandTable.h"
#include "sim/frame/PollLoop.h"
#include "sim/frame/PortEnd.h"
#include "sim/gps/NmeaSentence.h"

namespace velmora::sim {

class GpsReceiver {
public:
    explicit GpsReceiver(PollLoop& loop, std::string port = "COM7");
    ~GpsReceiver();
    GpsReceiver(const GpsReceiver&) = delete;
    GpsReceiver& operator=(const GpsReceiver&) = delete;

    bool Open(const std::string& pathFile, std::string* error);
    void Close();
    // gps fix LAT LON [KMH] | nofix | time ISO-UTC | send LINE | off | on | status
    void Register(CommandTable& table);

    // The sentences of one second, as the timer sends them.
    std::string Second() const;
    PortEnd& Port() { return m_port; }

private:
    void OnTimer();
    CommandReply Fix(const std::vector<std::string>& args);
    CommandReply Time(const std::vector<std::string>& args);
    CommandReply Send(const std::vector<std::string>& args);
    bool Queue(const std::string& text, std::string* error);

    PollLoop& m_loop;
    PortEnd m_port;
    int m_timer = -1;
    bool m_on = true;
    GpsFix m_fix;
    // The receiver's clock: the host's UTC plus what "gps time" moved it by.
    int64_t m_offsetMs = 0;
    bool m_impossible = false;
    std::tm m_impossibleTime{};
    int m_impossibleMs = 0;
};

} // namespace velmora::sim
