// The open handles of one kind of wave device. A call holds its entry for as long as it runs, so a close
// on another thread takes the handle away at once (later calls find nothing) but ends the entry only when
// every call under way has left it.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>

#include "WaveCallWatch.h"

namespace velmora {

template <typename Entry> class WaveHandles {
public:
    // One call's hold on the entry of a handle; empty for a handle that is not (or no longer) open.
    class Call {
    public:
        Call(WaveHandles& handles, void* handle) : m_handles(handles), m_entry(handles.Enter(handle)) {
            if (m_entry)
                WaveCallWatch::At(WaveCallWatch::Point::Found);
        }
        ~Call() {
            if (m_entry)
                m_handles.Leave(m_entry);
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        explicit operator bool() const { return m_entry != nullptr; }
        Entry* operator->() const { return m_entry; }

    private:
        friend class WaveHandles;
        WaveHandles& m_handles;
        Entry* m_entry;
    };

    void Add(Entry* entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries[entry] = {true, 0};
    }

    // Takes the call's handle away and waits until it is the entry's only call; then the entry is the
    // caller's to end. Null when another close took the handle first.
    Entry* Remove(Call& call) {
        std::unique_lock<std::mutex> lock(m_mutex);
        Entry* entry = call.m_entry;
        State& state = m_entries.at(entry);
        if (!state.open)
            return nullptr;
        state.open = false;
        if (state.calls > 1) {
            lock.unlock();
            WaveCallWatch::At(WaveCallWatch::Point::CloseWaits);
            lock.lock();
            m_left.wait(lock, [&] { return state.calls == 1; });
        }
        m_entries.erase(entry);
        call.m_entry = nullptr;
        return entry;
    }

private:
    struct State {
        bool open;
        unsigned calls;
    };

    Entry* Enter(void* handle) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(static_cast<Entry*>(handle));
        if (it == m_entries.end() || !it->second.open)
            return nullptr;
        ++it->second.calls;
        return it->first;
    }

    void Leave(Entry* entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_entries.at(entry).calls;
        m_left.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_left;
    std::map<Entry*, State> m_entries;
};

} // namespace velmora
