/*
 * Joins the wave devices to the phone's speech. What is played on the output goes straight to the
 * uplink; what the phone sends is queued by Downlink and taken by Take when the input records. The
 * two run on different threads and share m_queued under m_mutex.
 */
#include "sim/stack/ScoWaveDevices.h"

#include <algorithm>
#include <cstring>

namespace velmora::sim {

namespace {

class UplinkSink : public WaveSink {
public:
    explicit UplinkSink(ScoWaveDevices::Uplink uplink) : m_uplink(std::move(uplink)) {}
    void Play(const BYTE* data, size_t size) override {
        if (m_uplink)
            m_uplink(std::vector<uint8_t>(data, data + size));
    }

private:
    ScoWaveDevices::Uplink m_uplink;
};

class DownlinkSource : public WaveSource {
public:
    // Keeps a plain pointer, so the ScoWaveDevices object must outlive each source it hands out.
    explicit DownlinkSource(ScoWaveDevices* devices) : m_devices(devices) {}
    void Record(BYTE* data, size_t size) override { m_devices->Take(data, size); }

private:
    ScoWaveDevices* m_devices;
};

} // namespace

void ScoWaveDevices::Register(Uplink uplink) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_uplink = uplink;
    }
    WaveDevices::RegisterOutput(
        kDevice, [uplink](const WAVEFORMATEX&) { return std::make_unique<UplinkSink>(uplink); });
    WaveDevices::RegisterInput(kDevice, [this](const WAVEFORMATEX&) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queued.clear(); // a new call starts from the phone's speech as it comes now
        }
        return std::make_unique<DownlinkSource>(this);
    });
}

void ScoWaveDevices::Unregister() {
    WaveDevices::Unregister(true, kDevice);
    WaveDevices::Unregister(false, kDevice);
}

void ScoWaveDevices::Downlink(const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued.insert(m_queued.end(), data, data + size);
    // The oldest bytes go: 8000 queued and 320 new drop the first 320.
    if (m_queued.size() > kMaxQueued)
        m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<long>(m_queued.size() - kMaxQueued));
}

void ScoWaveDevices::Take(uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Asked for 320 bytes with 200 queued, it copies 200 and zeroes the other 120.
    const size_t n = std::min(size, m_queued.size());
    std::copy(m_queued.begin(), m_queued.begin() + static_cast<long>(n), data);
    m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<long>(n));
    std::memset(data + n, 0, size - n);
}

} // namespace velmora::sim
