/*
 * Plays the MCU's part in a firmware update as a small state machine: idle, armed, in update mode.
 * OnFrame moves between these states on handshakes and on command 255, and hands firmware packets
 * to Packet while the mode is on. Packet either applies one of the set faults or appends the data
 * to the image. State and image are written to the folder after each such change and read back by
 * SetFolder, so an update can go on after a restart.
 */
#include "sim/mcu/McuFirmwareUpdate.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim/frame/SimCrc32.h"
#include "sim/mcu/McuWire.h"

namespace velmora::sim {
namespace {

// 255 is both the command that asks for the mode and the item that answers it. 0xFF in the index
// place of an acknowledgement means the packet was refused.
constexpr uint8_t kStatusItem = 255, kAck = 0x7F, kRefusal = 0xFF;

// F8 7F b and a byte the shell does not look at.
std::vector<uint8_t> Ack(uint8_t b) {
    return {McuWire::kStart, kAck, b, 0x00};
}

} // namespace

void McuFirmwareUpdate::SetFolder(std::string folder) {
    m_folder = std::move(folder);
    Load();
}

void McuFirmwareUpdate::Load() {
    if (m_folder.empty())
        return;
    std::ifstream state(m_folder + "/state.txt");
    int armed = 0, mode = 0, neverReady = 0;
    // The order must match the one Save writes. The armed and mode flags are taken over only if
    // all eight numbers were read, so a first start without a file leaves them off.
    if (state >> armed >> mode >> m_packets >> m_faults.refuse >> m_faults.drop >> m_faults.wrong >>
        m_faults.delayMs >> neverReady) {
        m_armed = armed, m_mode = mode, m_faults.neverReady = neverReady;
    }
    std::ifstream image(m_folder + "/image.bin", std::ios::binary);
    m_image.assign(std::istreambuf_iterator<char>(image), {});
}

void McuFirmwareUpdate::Save() const {
    if (m_folder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    std::ofstream(m_folder + "/state.txt", std::ios::trunc)
        << m_armed << " " << m_mode << " " << m_packets << " " << m_faults.refuse << " " << m_faults.drop
        << " " << m_faults.wrong << " " << m_faults.delayMs << " " << m_faults.neverReady << "\n";
    std::ofstream(m_folder + "/image.bin", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(m_image.data()), static_cast<std::streamsize>(m_image.size()));
}

void McuFirmwareUpdate::Arm() {
    m_armed = true;
    Save();
}

McuFirmwareUpdate::Answer McuFirmwareUpdate::OnFrame(const McuShellFrame& frame, uint8_t* items) {
    Answer answer;
    if (!m_armed && !m_mode)
        return answer;
    if (frame.kind == McuShellFrame::Kind::Handshake && frame.sumOk && frame.value == 0x01) {
        // The state package goes as always; readiness follows it.
        if (!m_faults.neverReady) {
            // The answer stays unhandled here, because the caller sends its state package for the
            // same handshake.
            items[kStatusItem] = m_mode ? 2 : 1;
            answer.bytes = McuWire::Item(kStatusItem, items[kStatusItem]);
        }
        return answer;
    }
    if (frame.kind == McuShellFrame::Kind::Command && frame.sumOk && frame.id == kStatusItem) {
        answer.handled = true;
        // Asking for the mode again while it is on starts over with an empty image. With
        // neverReady set, a request of 1 changes nothing and is answered with the state as it
        // stands, 0 outside the mode.
        if (frame.value == 1 && !m_faults.neverReady) {
            m_mode = true;
            m_image.clear();
            m_packets = 0;
        } else if (frame.value == 0) {
            m_mode = false;
            m_armed = false;
        }
        items[kStatusItem] = m_mode ? 2 : 0;
        answer.bytes = McuWire::Item(kStatusItem, items[kStatusItem]);
        Save();
        return answer;
    }
    if (frame.kind == McuShellFrame::Kind::Firmware && m_mode)
        return Packet(frame);
    return answer;
}

McuFirmwareUpdate::Answer McuFirmwareUpdate::Packet(const McuShellFrame& frame) {
    Answer answer;
    answer.handled = true;
    // One packet meets at most one fault, in the order refuse, drop, wrong, and none of them adds
    // to the image. A packet of 3 data bytes is 8 bytes long: four before the data, then the data
    // and the sum.
    answer.delayMs = m_faults.delayMs;
    // A damaged packet is refused like one the MCU cannot take.
    if (!frame.sumOk || frame.bytes.size() != frame.value + 5u || m_faults.refuse > 0) {
        // A packet with a bad sum is refused anyway and does not use up a counted refusal.
        m_faults.refuse -= frame.sumOk && m_faults.refuse > 0;
        answer.bytes = Ack(kRefusal);
    } else if (m_faults.drop > 0) {
        --m_faults.drop;
    } else if (m_faults.wrong > 0) {
        --m_faults.wrong;
        // Modulo 255 keeps the wrong index from being 0xFF, which would read as a refusal: 254
        // gives 0 and 255 gives 1.
        answer.bytes = Ack(static_cast<uint8_t>((frame.id + 1) % 255));
    } else {
        m_image.insert(m_image.end(), frame.bytes.begin() + 4, frame.bytes.end() - 1);
        ++m_packets;
        answer.bytes = Ack(frame.id);
    }
    Save();
    return answer;
}

std::vector<std::string> McuFirmwareUpdate::StatusLines() const {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", SimCrc32(m_image));
    return {std::string("armed ") + (m_armed ? "yes" : "no"), std::string("mode ") + (m_mode ? "on" : "off"),
            "image " + std::to_string(m_image.size()) + " bytes crc " + crc,
            "packets " + std::to_string(m_packets),
            "faults refuse " + std::to_string(m_faults.refuse) + " drop " + std::to_string(m_faults.drop) +
                " wrong " + std::to_string(m_faults.wrong) + " delay " + std::to_string(m_faults.delayMs) +
                " never-ready " + (m_faults.neverReady ? "yes" : "no")};
}

} // namespace velmora::sim
