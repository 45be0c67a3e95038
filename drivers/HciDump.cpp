/*
 * Writes a packet capture whose times come from one reading of the system clock plus the
 * performance counter's advance since then, so setting the clock later does not shift them. m_file
 * doubles as the open flag and is set only once the header is written. Timestamp takes no lock and
 * relies on WriteRecord holding it.
 */
#include "HciDump.h"

#include <vector>

namespace {

// Microseconds from 1 January of year 0 to the Windows epoch, 1 January 1601.
constexpr uint64_t kYear0To1601Micros = 0x00DCDDB30F2F8000ull - 11644473600ull * 1000000ull;

// 1003 in 4 bytes becomes 00 00 03 EB.
void BigEndian(std::vector<uint8_t>* out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
    DWORD written = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

} // namespace

DWORD CHciDump::Open(const WCHAR* path, uint32_t datalinkType) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_file != INVALID_HANDLE_VALUE)
        return ERROR_SUCCESS;
    HANDLE file = CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    const uint8_t id[8] = {'b', 't', 's', 'n', 'o', 'o', 'p', 0};
    std::vector<uint8_t> version, type;
    BigEndian(&version, 1, 4);
    BigEndian(&type, datalinkType, 4);
    if (!WriteAll(file, id, sizeof(id)) || !WriteAll(file, version.data(), 4) ||
        !WriteAll(file, type.data(), 4)) {
        // Read before CloseHandle can change it. A short write may leave it 0, which would pass
        // for success, hence the fallback.
        DWORD error = GetLastError();
        CloseHandle(file);
        return error ? error : ERROR_WRITE_FAULT;
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // FILETIME counts 100 ns steps, so ten make a microsecond.
    m_openMicros = ticks / 10 + kYear0To1601Micros;
    QueryPerformanceFrequency(&m_frequency);
    QueryPerformanceCounter(&m_openCount);
    m_file = file;
    return ERROR_SUCCESS;
}

uint64_t CHciDump::Timestamp() const {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    uint64_t elapsed = static_cast<uint64_t>(count.QuadPart - m_openCount.QuadPart);
    uint64_t rate = m_frequency.QuadPart > 0 ? static_cast<uint64_t>(m_frequency.QuadPart) : 1000000;
    // Whole seconds and the rest are scaled apart to keep the product within 64 bits. At a rate of
    // 10,000,000, a count of 25,000,000 gives 2,000,000 + 500,000.
    return m_openMicros + elapsed / rate * 1000000 + elapsed % rate * 1000000 / rate;
}

void CHciDump::WriteRecord(uint32_t flags, const uint8_t* packet, size_t size) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    std::vector<uint8_t> record;
    record.reserve(24 + size);
    // Original and stored length are equal, as packets are not cut. Flags, a drop count of 0 and
    // the time complete the 24 bytes.
    BigEndian(&record, size, 4);
    BigEndian(&record, size, 4);
    BigEndian(&record, flags, 4);
    BigEndian(&record, 0, 4);
    BigEndian(&record, Timestamp(), 8);
    record.insert(record.end(), packet, packet + size);
    WriteAll(m_file, record.data(), record.size());
}

void CHciDump::Close() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

bool CHciDump::IsOpen() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_file != INVALID_HANDLE_VALUE;
}
