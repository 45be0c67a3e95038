// The simulated MCU's firmware update. Armed (by `mcu update arm`, or by accepting an update request),
// it answers the handshake with item 255 = 1 and a request 255 = 1 with 2, the update mode; there it
// checks each firmware packet's length and sum, answers F8 7F idx 00 and appends the data; 255 = 0 ends the
// mode and keeps the image. Its state lives in a folder of the root's own, as a real MCU outlives the
// unit's reset. Faults: the next packets refused, dropped or answered with a wrong index, answers held
// back, or no readiness at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/mcu/McuShellFrame.h"

namespace velmora::sim {

class McuFirmwareUpdate {
public:
    struct Faults {
        int refuse = 0;
        int drop = 0;
        int wrong = 0;
        uint64_t delayMs = 0;
        bool neverReady = false;
    };
    struct Answer {
        bool handled = false; // the frame was the update's: the MCU's other answers to it stay out
        std::vector<uint8_t> bytes;
        uint64_t delayMs = 0;
    };

    // "" keeps everything in memory (tests of the protocol alone).
    void SetFolder(std::string folder);
    // A good frame of the shell, with the MCU's items.
    Answer OnFrame(const McuShellFrame& frame, uint8_t* items);

    void Arm();
    bool Armed() const { return m_armed; }
    bool InMode() const { return m_mode; }
    const std::vector<uint8_t>& Image() const { return m_image; }
    Faults& GetFaults() { return m_faults; }
    void Save() const;
    // "armed yes", "mode off", "image 300 bytes crc 1A2B3C4D", "packets 3", "faults ...".
    std::vector<std::string> StatusLines() const;

private:
    void Load();
    Answer Packet(const McuShellFrame& frame);

    std::string m_folder;
    bool m_armed = false;
    bool m_mode = false;
    std::vector<uint8_t> m_image;
    int m_packets = 0;
    Faults m_faults;
};

} // namespace velmora::sim
