// One of the adapter's lists that events hand to the client (inquired and paired devices, contacts,
// call log). The stack's threads change it while the GUI thread reads it, so every access takes the
// list's lock: a reader sees the list before or after a change, never a record being freed, and an
// emptied list reads empty.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

template <typename T> class BtRecordList {
public:
    void Add(const T& record) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(record);
    }
    // Before the first record for which before(record) holds; at the end when none does.
    void InsertBefore(const T& record, const std::function<bool(const T&)>& before) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_records.begin();
        while (it != m_records.end() && !before(*it))
            ++it;
        m_records.insert(it, record);
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }
    size_t Count() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records.size();
    }
    // A copy of record i; false when there is none.
    bool Get(size_t i, T* out) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (i >= m_records.size())
            return false;
        *out = m_records[i];
        return true;
    }
    std::vector<T> Snapshot() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    // The index of the first record matching, or -1; with a copy of it in *out when given.
    int Find(const std::function<bool(const T&)>& match, T* out = nullptr) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (match(m_records[i])) {
                if (out)
                    *out = m_records[i];
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    bool RemoveAt(size_t i) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (i >= m_records.size())
            return false;
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    // Appends unless a record matches; the count after, or -1 when refused.
    int AddUnless(const T& record, const std::function<bool(const T&)>& match) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& r : m_records)
            if (match(r))
                return -1;
        m_records.push_back(record);
        return static_cast<int>(m_records.size());
    }

private:
    mutable std::mutex m_mutex;
    std::vector<T> m_records;
};
