// The btsnoop record of a bring-up's serial traffic ("\Temp\hcidump.log"): a 16-byte header, then one
// record per packet sent or frame received, timestamped in microseconds since year 0 as the format
// has it. Records and the closing share one lock that lives as long as the object, so a link thread
// never writes to a closed file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "windows.h"

class CHciDump {
public:
    static constexpr uint32_t kTypeBcsp = 1003;
    static constexpr uint32_t kTypeHci = 1001;
    static constexpr uint32_t kSent = 0;
    static constexpr uint32_t kReceived = 1;

    CHciDump() = default;
    ~CHciDump() { Close(); }
    CHciDump(const CHciDump&) = delete;
    CHciDump& operator=(const CHciDump&) = delete;

    // Creates the file (replacing one) and writes its header: 0, or the system's error. Does nothing
    // when a dump is open already.
    DWORD Open(const WCHAR* path, uint32_t datalinkType);
    // Write errors are ignored; nothing is written when no dump is open.
    void WriteRecord(uint32_t flags, const uint8_t* packet, size_t size);
    void Close();
    bool IsOpen() const;

private:
    uint64_t Timestamp() const;

    mutable std::mutex m_lock;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    uint64_t m_openMicros = 0;
    LARGE_INTEGER m_openCount{};
    LARGE_INTEGER m_frequency{};
};
