/*
 * Models the chip's side of the bus: Write and Read take a header and data, log the transfer, and
 * keep what was stored in maps that the getters copy out. Commands 0x80 and 0x89 open a write that
 * is stored only when the right closing command arrives, while register, word and image writes
 * take effect at once. Protocol mistakes are collected in m_errors rather than thrown. Write and
 * Read hold m_lock for the whole transfer, so Command and the methods it calls must not lock it
 * again.
 */
#include "sim/drivers/Ak7738Chip.h"

#include <algorithm>
#include <cstdio>

#include "velmora/Clock.h"

namespace velmora::sim {

namespace {

constexpr uint8_t kDummy[4] = {0xDE, 0xAD, 0xDA, 0x7A};
constexpr size_t kImageB4Length = 12288;

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// 0xB4 is missing here because PlainWrite has to tell its two forms apart by length.
bool IsImageCommand(uint8_t command) {
    switch (command) {
    case 0xB3:
    case 0xB5:
    case 0xB6:
    case 0xB8:
    case 0xB9:
    case 0xBA:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Ak7738Chip::IsDsp1Address(uint16_t address) {
    return address == 267 || address == 631 || address == 640 || address == 656 || address == 657;
}

void Ak7738Chip::Error(const std::string& text) {
    m_errors.push_back(text);
}

void Ak7738Chip::Write(const uint8_t* header, size_t headerLength, const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> g(m_lock);
    DspTransfer transfer;
    transfer.timeMs = Clock::NowMs();
    transfer.bytes.assign(data, data + length);
    if (headerLength == 3) {
        transfer.command = header[2];
        // Low byte first: 0x0B 0x01 is 0x010B, address 267.
        transfer.address = static_cast<uint16_t>(header[0] | header[1] << 8);
    }
    // Logged before it is judged, so transfers that end in an error are in the list too.
    m_transfers.push_back(transfer);
    if (headerLength == 3) {
        Command(transfer.command, transfer.address, data, length);
        return;
    }
    // Without a header the one accepted transfer is this exact four-byte pattern. It is counted
    // and leaves an open write as it is.
    if (headerLength == 0 && length == 4 && std::equal(data, data + 4, kDummy)) {
        ++m_dummies;
        return;
    }
    Error("unknown transfer: " + std::to_string(headerLength) + " header bytes, " + std::to_string(length) +
          " data bytes");
}

bool Ak7738Chip::Read(const uint8_t* header, size_t headerLength, uint8_t* buffer, size_t length) {
    std::lock_guard<std::mutex> g(m_lock);
    // The one read known is command 0x40 for a single byte; a refused read leaves the buffer
    // untouched and is not logged as a transfer.
    if (headerLength != 3 || header[2] != 0x40 || length != 1) {
        Error("unknown read");
        return false;
    }
    uint16_t reg = static_cast<uint16_t>(header[0] | header[1] << 8);
    auto it = m_registers.find(reg);
    // Register 0x100 answers with the device id whatever was written to it. An unwritten register
    // reads as 0 here, while Register gives -1 for it.
    buffer[0] = reg == 0x100 ? m_id : it == m_registers.end() ? 0 : it->second;
    DspTransfer transfer{Clock::NowMs(), 0x40, reg, {buffer[0]}, true};
    m_transfers.push_back(transfer);
    if (m_open)
        Error("read " + Hex(reg) + " begun inside the write to " + std::to_string(m_write.address));
    return true;
}

void Ak7738Chip::Command(uint8_t command, uint16_t address, const uint8_t* data, size_t length) {
    switch (command) {
    case 0x80:
        BeginWrite(command, address, data, length, 3);
        return;
    case 0x89:
        BeginWrite(command, address, data, length, 30);
        return;
    case 0x24:
        Follow(address, length);
        return;
    case 0xA4:
    case 0xA5:
        Close(command, address, length);
        return;
    default:
        break;
    }
    // The mistake is noted, yet the plain write is still carried out and the open write stays
    // open.
    if (m_open)
        Error("command " + Hex(command) + " at " + std::to_string(address) + " begun inside the write to " +
              std::to_string(m_write.address));
    PlainWrite(command, address, data, length);
}

void Ak7738Chip::PlainWrite(uint8_t command, uint16_t address, const uint8_t* data, size_t length) {
    // 0xB4 has two forms: 12288 bytes at address 0 are an image, otherwise it must be a 3-byte
    // word.
    if (command == 0xC0) {
        if (length != 1)
            return Error("wrong length: register " + Hex(address) + " with " + std::to_string(length) +
                         " bytes");
        m_registers[address] = data[0];
    } else if (command == 0xB4 && address == 0 && length == kImageB4Length) {
        m_images[command].assign(data, data + length);
    } else if (command == 0xB4) {
        if (length != 3)
            return Error("wrong length: word " + std::to_string(address) + " with " + std::to_string(length) +
                         " bytes");
        // High byte first, unlike the address: 01 02 03 is stored as 0x010203.
        m_words[address] = static_cast<uint32_t>(data[0] << 16 | data[1] << 8 | data[2]);
    } else if (IsImageCommand(command)) {
        m_images[command].assign(data, data + length);
    } else {
        Error("unknown command " + Hex(command));
    }
}

void Ak7738Chip::BeginWrite(uint8_t command, uint16_t address, const uint8_t* data, size_t length,
                            size_t expected) {
    // A write begun inside another replaces it, so the first is never stored.
    if (m_open)
        Error("write " + Hex(command) + " to " + std::to_string(address) + " begun inside the write to " +
              std::to_string(m_write.address));
    // With a wrong length nothing is left open, so a 0x24 or closing command that follows is
    // reported as stray as well.
    m_open = length == expected;
    if (!m_open)
        return Error("wrong length: " + Hex(command) + " to " + std::to_string(address) + " with " +
                     std::to_string(length) + " bytes");
    m_write = OpenWrite{command, address, std::vector<uint8_t>(data, data + length)};
}

void Ak7738Chip::Follow(uint16_t address, size_t length) {
    if (!m_open || address != m_write.address)
        return Error("stray 0x24 at " + std::to_string(address));
    if (length != 0)
        Error("wrong length: 0x24 with " + std::to_string(length) + " bytes");
}

void Ak7738Chip::Close(uint8_t command, uint16_t address, size_t length) {
    if (!m_open)
        return Error("stray closing " + Hex(command));
    // Cleared before the checks: after a wrong closing the data is dropped, and a second, correct
    // closing counts as stray.
    m_open = false;
    if (address != 0 || length != 0)
        return Error("wrong length: closing " + Hex(command) + " at " + std::to_string(address) + " with " +
                     std::to_string(length) + " bytes");
    // Just a 0x80 write to one of the IsDsp1Address addresses closes with 0xA4. So 0x80 at 267
    // needs 0xA4, while 0x80 at 268 and 0x89 at 267 need 0xA5.
    uint8_t expected = m_write.command == 0x80 && IsDsp1Address(m_write.address) ? 0xA4 : 0xA5;
    if (command != expected)
        return Error("wrong closing " + Hex(command) + " for " + std::to_string(m_write.address));
    const std::vector<uint8_t>& d = m_write.data;
    if (m_write.command == 0x80)
        m_parameters[m_write.address] = static_cast<uint32_t>(d[0] << 16 | d[1] << 8 | d[2]);
    else
        m_blocks[m_write.address] = d;
}

void Ak7738Chip::SetDeviceId(uint8_t id) {
    std::lock_guard<std::mutex> g(m_lock);
    m_id = id;
}

uint8_t Ak7738Chip::DeviceId() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_id;
}

int Ak7738Chip::Register(uint16_t reg) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_registers.find(reg);
    return it == m_registers.end() ? -1 : it->second;
}

int64_t Ak7738Chip::Parameter(uint16_t address) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_parameters.find(address);
    // Stored values have at most 24 bits, so -1 cannot be mistaken for one.
    return it == m_parameters.end() ? int64_t{-1} : int64_t{it->second};
}

std::vector<uint8_t> Ak7738Chip::Block(uint16_t address) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_blocks.find(address);
    return it == m_blocks.end() ? std::vector<uint8_t>() : it->second;
}

int64_t Ak7738Chip::Word(uint16_t address) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_words.find(address);
    return it == m_words.end() ? int64_t{-1} : int64_t{it->second};
}

std::vector<uint8_t> Ak7738Chip::Image(uint8_t command) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_images.find(command);
    return it == m_images.end() ? std::vector<uint8_t>() : it->second;
}

std::vector<DspTransfer> Ak7738Chip::Transfers() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_transfers;
}

std::vector<DspTransfer> Ak7738Chip::TransfersFrom(size_t n) const {
    std::lock_guard<std::mutex> g(m_lock);
    // With n taken earlier from TransferCount the result is what came since, and it is empty when
    // nothing did.
    if (n >= m_transfers.size())
        return {};
    return std::vector<DspTransfer>(m_transfers.begin() + static_cast<std::ptrdiff_t>(n), m_transfers.end());
}

size_t Ak7738Chip::TransferCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_transfers.size();
}

Ak7738Chip::Memory Ak7738Chip::Contents() const {
    std::lock_guard<std::mutex> g(m_lock);
    return Memory{m_registers, m_parameters, m_blocks, m_words, m_images};
}

std::vector<std::string> Ak7738Chip::Errors() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_errors;
}

int Ak7738Chip::Dummies() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_dummies;
}

void Ak7738Chip::Reset() {
    std::lock_guard<std::mutex> g(m_lock);
    m_registers.clear();
    m_parameters.clear();
    m_blocks.clear();
    m_words.clear();
    m_images.clear();
    m_transfers.clear();
    m_errors.clear();
    m_dummies = 0;
    // A write left open is forgotten without an error. The device id is kept, and counts taken
    // from TransferCount before the reset no longer fit the new list.
    m_open = false;
}

} // namespace velmora::sim
