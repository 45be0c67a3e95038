#include "CarplayPhone.h"

namespace velmora::sim {

CarplayPhone& CarplayPhone::Instance() {
    static CarplayPhone phone;
    return phone;
}

bool CarplayPhone::Attach(const CarPlayInitRecord& record) {
    std::lock_guard<std::mutex> g(m_lock);
    m_record = record;
    m_bAttached = true;
    return true;
}

bool CarplayPhone::IsAttached() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_bAttached;
}

void CarplayPhone::OnResourceChange(int, int) {}

void CarplayPhone::OnRequestUI() {}

void CarplayPhone::OnShowWindow(int) {}

void CarplayPhone::OnIperfStart(int) {}

std::string CarplayPhone::SessionAddress() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_bPlugged ? "fe80::2" : "";
}

} // namespace velmora::sim
