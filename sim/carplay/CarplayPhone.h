// The simulated CarPlay phone behind the library stand-in: it keeps the shell's init record and answers
// the shell's resource and UI requests as the phone's modes. The session address is the phone's while
// one is plugged.
#pragma once

#include <mutex>
#include <string>

#include "carplayapi.h"

namespace velmora::sim {

class CarplayPhone {
public:
    static CarplayPhone& Instance();

    bool Attach(const CarPlayInitRecord& record);
    bool IsAttached() const;
    void OnResourceChange(int resource, int transfer);
    void OnRequestUI();
    void OnShowWindow(int show);
    void OnIperfStart(int argc);
    std::string SessionAddress() const;

private:
    mutable std::mutex m_lock;
    CarPlayInitRecord m_record = {};
    bool m_bAttached = false;
    bool m_bPlugged = false;
};

} // namespace velmora::sim
