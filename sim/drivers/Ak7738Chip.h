// The simulated AK7738 audio DSP as the DSP port's SPI reaches it: control registers, the device id
// at 0x100, parameter RAM that only a whole write sets (0x80, an optional 0x24, the closing 0xA4 or
// 0xA5), equaliser blocks, 0xB4 words and the start-up images. It records every transfer and flags
// what breaks the protocol.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::sim {

struct DspTransfer {
    uint64_t timeMs = 0;
    uint8_t command = 0; // 0 for a transfer without header (the dummy command)
    uint16_t address = 0;
    std::vector<uint8_t> bytes;
    bool read = false;
};

class Ak7738Chip {
public:
    static constexpr uint8_t kDefaultId = 0x38;

    // A write with its three header bytes {address low, address high, command}, or none.
    void Write(const uint8_t* header, size_t headerLength, const uint8_t* data, size_t length);
    // Register reads (command 0x40); false for anything else.
    bool Read(const uint8_t* header, size_t headerLength, uint8_t* buffer, size_t length);

    void SetDeviceId(uint8_t id);
    uint8_t DeviceId() const;
    // -1 when never written.
    int Register(uint16_t reg) const;
    // -1 when no whole write has set it.
    int64_t Parameter(uint16_t address) const;
    std::vector<uint8_t> Block(uint16_t address) const;
    int64_t Word(uint16_t address) const;
    std::vector<uint8_t> Image(uint8_t command) const;
    std::vector<DspTransfer> Transfers() const;
    // The transfers from the n-th on (n counted since the last Reset).
    std::vector<DspTransfer> TransfersFrom(size_t n) const;
    size_t TransferCount() const;
    // Everything that was set, for the read-outs.
    struct Memory {
        std::map<uint16_t, uint8_t> registers;
        std::map<uint16_t, uint32_t> parameters;
        std::map<uint16_t, std::vector<uint8_t>> blocks;
        std::map<uint16_t, uint32_t> words;
        std::map<uint8_t, std::vector<uint8_t>> images;
    };
    Memory Contents() const;
    std::vector<std::string> Errors() const;
    int Dummies() const;
    // Forgets what was written and recorded; keeps the device id.
    void Reset();

    static bool IsDsp1Address(uint16_t address);

private:
    struct OpenWrite {
        uint8_t command = 0;
        uint16_t address = 0;
        std::vector<uint8_t> data;
    };

    void Error(const std::string& text);
    void Command(uint8_t command, uint16_t address, const uint8_t* data, size_t length);
    void BeginWrite(uint8_t command, uint16_t address, const uint8_t* data, size_t length, size_t expected);
    void Follow(uint16_t address, size_t length);
    void Close(uint8_t command, uint16_t address, size_t length);
    void PlainWrite(uint8_t command, uint16_t address, const uint8_t* data, size_t length);

    mutable std::mutex m_lock;
    uint8_t m_id = kDefaultId;
    std::map<uint16_t, uint8_t> m_registers;
    std::map<uint16_t, uint32_t> m_parameters;
    std::map<uint16_t, std::vector<uint8_t>> m_blocks;
    std::map<uint16_t, uint32_t> m_words;
    std::map<uint8_t, std::vector<uint8_t>> m_images;
    std::vector<DspTransfer> m_transfers;
    std::vector<std::string> m_errors;
    int m_dummies = 0;
    bool m_open = false;
    OpenWrite m_write;
};

} // namespace velmora::sim
