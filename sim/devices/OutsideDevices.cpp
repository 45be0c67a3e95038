/*
 * Activates the registry's listed drivers on one thread and serves reloads on that same thread, so
 * they are loaded and unloaded one at a time. Run first tries each driver in order, then sets
 * m_settled and waits for jobs until Stop. m_lock guards the list, the jobs and the flags but is
 * released around driver calls. Start must come before Reload, which waits for m_settled or a
 * stop.
 */
#include "sim/devices/OutsideDevices.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "velmora/CaseFold.h"
#include "velmora/StreamDriver.h"
#include "windows.h"

namespace velmora::sim {
namespace {

struct Entry {
    DWORD order;
    std::u16string key;
};

// The subkeys of "Drivers\BuiltIn" that name a library.
std::vector<std::u16string> ListedKeys() {
    std::vector<Entry> entries;
    HKEY builtIn = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, OutsideDevices::kBuiltIn, 0, KEY_READ, &builtIn) != ERROR_SUCCESS)
        return {};
    for (DWORD i = 0;; ++i) {
        WCHAR name[MAX_PATH];
        // Reset on each turn, since RegEnumKeyEx replaces it with the length of the name it found.
        DWORD size = MAX_PATH;
        if (RegEnumKeyEx(builtIn, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::u16string key = std::u16string(OutsideDevices::kBuiltIn) + u"\\" + name;
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            continue;
        // A missing or non-DWORD Order counts as MAXDWORD, which places the driver after those
        // with a lower one.
        DWORD order = MAXDWORD, type = 0, bytes = sizeof order;
        if (RegQueryValueEx(k, u"Order", nullptr, &type, reinterpret_cast<BYTE*>(&order), &bytes) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            order = MAXDWORD;
        DWORD dllType = 0;
        const bool hasDll = RegQueryValueEx(k, u"Dll", nullptr, &dllType, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(k);
        if (hasDll)
            entries.push_back(Entry{order, key});
    }
    RegCloseKey(builtIn);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : CaseFold::Fold(a.key) < CaseFold::Fold(b.key);
    });
    std::vector<std::u16string> keys;
    for (const Entry& e : entries)
        keys.push_back(e.key);
    return keys;
}

} // namespace

OutsideDevices::~OutsideDevices() {
    Stop();
}

void OutsideDevices::Start(const std::string& logPath) {
    // The hook owns the stream and its mutex through shared pointers, so they last as long as the
    // hook does. Flushing after each text keeps the log current even if the process dies.
    auto log = std::make_shared<std::ofstream>(logPath, std::ios::app);
    auto lock = std::make_shared<std::mutex>();
    m_logHook = AddDebugHook([log, lock](const std::string& text) {
        std::lock_guard<std::mutex> g(*lock);
        *log << text;
        log->flush();
    });
    m_thread = std::thread([this] { Run(); });
}

void OutsideDevices::Run() {
    std::vector<Listed> listed;
    for (const std::u16string& key : ListedKeys())
        listed.push_back(Listed{key, u"", false, 0, false});
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_devices = listed;
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        Activate(listed[i]);
        // Only the finished entry is copied under the lock, so Devices and Settled can answer
        // while a driver is still loading.
        std::lock_guard<std::mutex> g(m_lock);
        m_devices[i] = listed[i];
    }
    std::unique_lock<std::mutex> g(m_lock);
    m_settled = true;
    m_changed.notify_all();
    for (;;) {
        m_changed.wait(g, [this] { return m_stop || !m_jobs.empty(); });
        // A stop ends the loop only when no job is left, since a Reload may be waiting for one.
        if (m_jobs.empty())
            break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        g.unlock();
        job();
        g.lock();
        m_changed.notify_all();
    }
    std::vector<Listed> devices = m_devices;
    g.unlock();
    // Last in, first out, as a shutdown unloads.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
        if (it->active)
            DeviceManager::DeactivateRegistryDevice(it->name);
    }
}

void OutsideDevices::Activate(Listed& device) {
    std::u16string name;
    device.active = DeviceManager::ActivateRegistryDevice(device.key, &name);
    // Read straight after the activation, before another call can replace it.
    device.error = device.active ? 0 : GetLastError();
    if (device.active)
        device.name = name;
    device.done = true;
}

void OutsideDevices::Stop() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    // Removed after the join, so the lines drivers write while unloading still reach the log.
    // Zeroing the hook lets the destructor call Stop a second time with nothing left to do.
    if (m_logHook) {
        RemoveDebugHook(m_logHook);
        m_logHook = 0;
    }
}

bool OutsideDevices::Settled() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_settled;
}

std::vector<OutsideDevices::Listed> OutsideDevices::Devices() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_devices;
}

// The caller must hold m_lock, as the result points into m_devices. Names are compared without
// regard to case; the leaf of Drivers\BuiltIn\Lanyard is Lanyard.
OutsideDevices::Listed* OutsideDevices::Find(const std::u16string& name) {
    const std::u16string wanted = CaseFold::Fold(name);
    for (Listed& d : m_devices) {
        const std::u16string leaf = d.key.substr(d.key.find_last_of(u'\\') + 1);
        if (CaseFold::Fold(d.name) == wanted || CaseFold::Fold(leaf) == wanted)
            return &d;
    }
    return nullptr;
}

bool OutsideDevices::Reload(const std::u16string& name, Listed* result) {
    std::unique_lock<std::mutex> g(m_lock);
    m_changed.wait(g, [this] { return m_settled || m_stop; });
    Listed* found = Find(name);
    if (!found || m_stop)
        return false;
    const size_t index = static_cast<size_t>(found - m_devices.data());
    bool finished = false;
    // finished lives on this stack frame; the reference stays valid because Reload does not return
    // until the job has set it under m_lock.
    m_jobs.push_back([this, index, &finished] {
        Listed device;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            device = m_devices[index];
        }
        if (device.active)
            DeviceManager::DeactivateRegistryDevice(device.name);
        Activate(device);
        std::lock_guard<std::mutex> lock(m_lock);
        m_devices[index] = device;
        finished = true;
    });
    m_changed.notify_all();
    // The thread runs every queued job before it ends.
    m_changed.wait(g, [&] { return finished; });
    *result = m_devices[index];
    return true;
}

} // namespace velmora::sim
