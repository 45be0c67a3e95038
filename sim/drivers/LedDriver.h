// The LED driver "LED1:": keeps the colours of the strip's 12 LEDs and the mode, and logs every control
// with its time on the program clock. A group write sets the LEDs of its mask, a single write (selector 5)
// the whole strip. What it holds is also published in the shared memory "VELMORA_LED1_STATE" of the data
// root, where `velmora-sim ROOT led` reads it from outside.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/SharedPublication.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class LedDriver : public StreamDriver {
public:
    static constexpr DWORD kSetMode = 0x80022000;
    static constexpr DWORD kSetGroup = 0x80022008;
    static constexpr DWORD kSetSingle = 0x80022010;
    static constexpr int kLeds = 12;
    static constexpr size_t kLogMax = 4096; // the newest are kept

    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    struct Control {
        uint64_t timeMs = 0;
        uint32_t code = 0;
        uint32_t size = 0;
        std::array<uint8_t, 56> data{};
    };
    struct State {
        std::array<Rgb, kLeds> leds{};
        int mode = -1; // none set yet
        std::vector<Control> log;
    };

    LedDriver();
    ~LedDriver() override;
    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    State Snapshot() const;
    void ClearLog();
    // The colours and mode back to the start as well.
    void Reset();

    // "led 0: 255 0 0" for each LED, then "mode 4"; read from the shared memory of the root in force.
    static bool ReadShared(std::vector<std::string>* lines, std::string* error);
    // One line a control: "1234 group 0xfff ff0000 ..." / "1234 single ff0000 selector 5" / "1234 mode 4".
    static bool ReadSharedLog(std::vector<std::string>* lines, std::string* error);
    static bool ClearSharedLog(std::string* error);
    static std::vector<std::string> Describe(const State& state);
    static std::string Describe(const Control& control);

private:
    bool Apply(DWORD code, const uint8_t* in, DWORD inSize);
    void PublishLocked();

    mutable std::mutex m_lock;
    State m_state;
    SharedPublication m_publication;
    bool m_newControl = false;
};

} // namespace velmora::sim
