/*
 * Accepts the GPIO control codes, keeps the first kMaxKept of them for Controls and passes a raise
 * or lower of kPin on to the chip's power.
 */
#include "sim/chip/ChipPowerPin.h"

#include <cstring>

#include "velmora/Clock.h"
#include "windows.h"

namespace velmora::sim {

DWORD ChipPowerPin::Open(DWORD, DWORD) {
    return 1;
}

BOOL ChipPowerPin::Close(DWORD) {
    return TRUE;
}

BOOL ChipPowerPin::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    if ((code & 0xFFFFFF00) != 0x80032000) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!in || inSize != sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD pin = 0;
    std::memcpy(&pin, in, sizeof pin);
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_controls.size() < kMaxKept)
            m_controls.emplace_back(code, pin);
    }
    // Reached with m_lock released, so the chip's own lock is not taken inside it. Other pins and
    // codes are only recorded, yet succeed as well.
    if (pin == kPin && (code == kRaise || code == kLower))
        m_chip.SetPower(code == kRaise, Clock::NowMs());
    return TRUE;
}

std::vector<ChipPowerPin::PinControl> ChipPowerPin::Controls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_controls;
}

} // namespace velmora::sim
