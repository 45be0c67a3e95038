// The simulated FM1388 voice processor at I2C 0x58: 16-bit registers, the indirect window over
// 16-bit memory cells (register 1 and 2 the address, 3 and 4 the value halves, 0 = 1 write, 2 read),
// SPI firmware bursts, a reset on the GPIO pin. 0x180200CA reads 0x07FF07FF once the start-up table
// has been written after a reset; 0x5FFDFFE8 reads 0x8888 once firmware and the post-download table
// are in.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace velmora::sim {

class Fm1388Chip {
public:
    static constexpr uint8_t kAddress = 0x58;

    bool WriteRegister(uint32_t reg, uint16_t value);
    bool ReadRegister(uint32_t reg, uint16_t* value);
    // One SPI burst: 0x05, the address (most significant first), the data, 0x05.
    bool Burst(const uint8_t* data, size_t length);
    void Reset();

    uint16_t Cell(uint32_t address) const;
    // The bursts' (address, data length) in order.
    std::vector<std::pair<uint32_t, size_t>> Bursts() const;
    std::vector<uint8_t> BurstData(size_t index) const;
    int Resets() const;
    std::map<uint32_t, uint16_t> Registers() const;
    std::map<uint32_t, uint16_t> Cells() const;

private:
    void Access(uint16_t command);
    uint32_t Window() const;

    mutable std::mutex m_lock;
    std::map<uint32_t, uint16_t> m_registers;
    std::map<uint32_t, uint16_t> m_cells;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_bursts;
    bool m_startUpDone = false;
    bool m_firmware = false;
    int m_resets = 0;
};

} // namespace velmora::sim
