// What the simulated update driver "UPD1:" holds, in files under <root>/.velmora/sim/upd so that it
// outlives the program as the unit's flash does: every control in order, each kind's staged image, what
// the boot loader installed, and the control the driver is told to refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

class UpdateStore {
public:
    static constexpr uint32_t kLogo = 0x80042004, kEboot = 0x80042008, kImage = 0x8004200C,
                              kBootLogo = 0x80042010;

    explicit UpdateStore(std::string root) : m_root(std::move(root)) {}

    // "eboot", "logo", "image", "bootlogo"; empty for another code.
    static std::string KindOf(uint32_t control);
    std::string Folder() const; // made on demand

    // Stages the bytes of a known control (the boot logo's is installed at once); false for another
    // code or the one set to fail.
    bool Take(uint32_t control, const uint8_t* data, size_t size, std::string* why);
    void SetFailing(uint32_t control); // 0: none
    uint32_t Failing() const;
    // How long each control takes, as a slow flash would (0 at start).
    void SetDelayMs(uint32_t ms);
    uint32_t DelayMs() const;

    std::optional<std::vector<uint8_t>> Staged(const std::string& kind) const;
    std::optional<std::vector<uint8_t>> Installed(const std::string& kind) const;
    // "received nothing", or one "control CODE KIND SIZE CRC" a control, then "staged KIND SIZE CRC" and
    // "installed KIND SIZE CRC" for what is there.
    std::vector<std::string> StatusLines() const;

    // The boot loader at a start: each staged image whose flag the OEM sector sets is installed, and the
    // flags are cleared. What it did, a line an image.
    std::vector<std::string> BootLoad(const std::string& sectorFile);

private:
    std::string File(const std::string& name) const;

    std::string m_root;
};

} // namespace velmora::sim
