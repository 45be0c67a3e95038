// The unit's device manager for the drivers outside the shell: once the chip's port listens, a thread of
// its own activates what the root lists under HKLM "Drivers\BuiltIn" (in the order of their "Order"
// values, then by name), as the unit's device manager does at boot. Reloads run on the same thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::sim {

class OutsideDevices {
public:
    static constexpr const char16_t* kBuiltIn = u"Drivers\\BuiltIn";

    struct Listed {
        std::u16string key;  // its key under HKLM
        std::u16string name; // the device's name once it is active
        bool active = false;
        unsigned error = 0; // the last error of a failed activation
        bool done = false;  // tried at least once
    };

    OutsideDevices() = default;
    ~OutsideDevices();
    OutsideDevices(const OutsideDevices&) = delete;
    OutsideDevices& operator=(const OutsideDevices&) = delete;

    // Starts the thread, which activates every listed driver. The process's debug output (the drivers'
    // log lines among it) is appended to logPath from here on.
    void Start(const std::string& logPath);
    // Every device deactivated (Deinit, unload), then the thread ends.
    void Stop();

    // True once the activations at start have all been tried.
    bool Settled() const;
    std::vector<Listed> Devices() const;
    // The listed driver whose device name (or key's last part) is name, deactivated when active and
    // activated again; waits for it. False when the root lists no such driver.
    bool Reload(const std::u16string& name, Listed* result);

private:
    void Run();
    void Activate(Listed& device);
    void Post(std::function<void()> job);
    Listed* Find(const std::u16string& name);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Listed> m_devices;
    std::deque<std::function<void()>> m_jobs;
    bool m_settled = false;
    bool m_stop = false;
    std::thread m_thread;
    int m_logHook = 0;
};

} // namespace velmora::sim
