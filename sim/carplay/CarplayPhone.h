// The simulated CarPlay phone as the library stand-in reaches it: the library keeps the shell's init
// record, starts the service and client programs the record names and links to the phone through the
// service's socket in the root's private folder. A thread of its own reads the phone's messages and
// calls the record's callbacks (the shell answers its questions before they return); the shell's calls
// go to the phone as messages. The session address is the phone's while one is plugged.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "carplayapi.h"
#include "sim/carplay/link/CarplayLinkCodec.h"

namespace velmora::sim {

class CarplayPhone {
public:
    static CarplayPhone& Instance();
    ~CarplayPhone();

    bool Attach(const CarPlayInitRecord& record);
    bool IsAttached() const;
    // Waits up to timeoutMs (-1: no limit) until the service has taken the library's link; true at once
    // when no service program could be started (the library then runs without a phone).
    bool WaitServer(int timeoutMs);
    void OnResourceChange(const std::vector<int>& words);
    void OnRequestUI();
    void OnShowWindow(int show);
    void OnIperfStart(int argc);
    std::string SessionAddress() const;
    // A message to the phone; dropped while no link is up.
    void Tell(const std::string& verb, std::vector<std::string> words = {});

private:
    CarplayPhone() = default;
    void StartPrograms();
    void Link();
    bool Serve(int fd);
    void Dispatch(const CarplayLinkMessage& m);
    bool DispatchState(const CarplayLinkMessage& m, const CarPlayInitRecord& r);
    bool DispatchNotice(const CarplayLinkMessage& m, const CarPlayInitRecord& r);
    bool DispatchQuestion(const CarplayLinkMessage& m, const CarPlayInitRecord& r);
    void Authenticate(const std::string& challenge, const CarPlayInitRecord& r);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    CarPlayInitRecord m_record = {};
    bool m_bAttached = false;
    bool m_bPlugged = false;
    bool m_bServiceStarted = false;
    bool m_bLinked = false;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_sendLock;
};

} // namespace velmora::sim
