/*
 * Models the voice processor as two maps, registers and memory cells, plus a list of firmware
 * bursts. A write to register 0 runs a command on the cell addressed by registers 1 and 2, with
 * registers 3 and 4 carrying the value, so those must be set beforehand. Two flags, raised by
 * particular writes, make the check addresses answer as a started chip would. One mutex guards the
 * whole state; Access and Window take no lock and rely on their caller holding it.
 */
#include "sim/drivers/Fm1388Chip.h"

namespace velmora::sim {

namespace {

constexpr uint32_t kStartUpCheck = 0x180200CA;
constexpr uint32_t kFirmwareCheck = 0x5FFDFFE8;
// The last row of the built-in start-up table and the post-download table.
constexpr uint32_t kStartUpLastReg = 0x65;
constexpr uint32_t kPostDownload = 0x180200CA;

} // namespace

// Register 1 is the low half and register 2 the high half: 0x00CA and 0x1802 give 0x180200CA.
uint32_t Fm1388Chip::Window() const {
    auto reg = [&](uint32_t r) -> uint32_t {
        auto it = m_registers.find(r);
        return it == m_registers.end() ? 0 : it->second;
    };
    return reg(1) | reg(2) << 16;
}

// A write at a word address stores both halves; at word + 2 only the upper one.
void Fm1388Chip::Access(uint16_t command) {
    uint32_t address = Window();
    if (command == 1) {
        if (address % 4 == 0) {
            m_cells[address] = m_registers[3];
            m_cells[address + 2] = m_registers[4];
        } else {
            m_cells[address] = m_registers[4];
        }
        // The order matters: this write counts as the end of a download if at least one burst has
        // arrived since the reset.
        if (address == kPostDownload && !m_bursts.empty())
            m_firmware = true;
        return;
    }
    if (command != 2)
        return;
    // A read is of the whole 32-bit word, so 0x180200CA rounds down to 0x180200C8 and its own cell
    // comes back in the upper half, register 4.
    uint32_t word = address & ~3u;
    uint32_t value = 0;
    if (address == kStartUpCheck && m_startUpDone)
        value = 0x07FF07FF;
    else if (address == kFirmwareCheck && m_firmware)
        value = 0x8888;
    else
        value = static_cast<uint32_t>(m_cells[word]) | static_cast<uint32_t>(m_cells[word + 2]) << 16;
    m_registers[3] = static_cast<uint16_t>(value);
    m_registers[4] = static_cast<uint16_t>(value >> 16);
}

bool Fm1388Chip::WriteRegister(uint32_t reg, uint16_t value) {
    std::lock_guard<std::mutex> g(m_lock);
    m_registers[reg] = value;
    // The register number alone marks the table as done; the value and the rows before it are not
    // checked.
    if (reg == kStartUpLastReg)
        m_startUpDone = true;
    if (reg == 0)
        Access(value);
    return true;
}

bool Fm1388Chip::ReadRegister(uint32_t reg, uint16_t* value) {
    std::lock_guard<std::mutex> g(m_lock);
    *value = m_registers[reg];
    return true;
}

bool Fm1388Chip::Burst(const uint8_t* data, size_t length) {
    // Six bytes are the two markers and the four address bytes, so a burst with no data is still
    // accepted.
    if (length < 6 || data[0] != 0x05 || data[length - 1] != 0x05)
        return false;
    std::lock_guard<std::mutex> g(m_lock);
    uint32_t address = static_cast<uint32_t>(data[1]) << 24 | data[2] << 16 | data[3] << 8 | data[4];
    m_bursts.emplace_back(address, std::vector<uint8_t>(data + 5, data + length - 1));
    return true;
}

void Fm1388Chip::Reset() {
    std::lock_guard<std::mutex> g(m_lock);
    m_registers.clear();
    m_cells.clear();
    m_bursts.clear();
    // Both flags fall with the contents, so start-up and download must be repeated; the reset
    // count is kept.
    m_startUpDone = m_firmware = false;
    ++m_resets;
}

uint16_t Fm1388Chip::Cell(uint32_t address) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_cells.find(address);
    return it == m_cells.end() ? 0 : it->second;
}

std::vector<std::pair<uint32_t, size_t>> Fm1388Chip::Bursts() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::pair<uint32_t, size_t>> bursts;
    for (const auto& b : m_bursts)
        bursts.emplace_back(b.first, b.second.size());
    return bursts;
}

std::vector<uint8_t> Fm1388Chip::BurstData(size_t index) const {
    std::lock_guard<std::mutex> g(m_lock);
    return index < m_bursts.size() ? m_bursts[index].second : std::vector<uint8_t>();
}

int Fm1388Chip::Resets() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_resets;
}

std::map<uint32_t, uint16_t> Fm1388Chip::Registers() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_registers;
}

std::map<uint32_t, uint16_t> Fm1388Chip::Cells() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_cells;
}

} // namespace velmora::sim
