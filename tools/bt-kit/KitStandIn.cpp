/*
 * Answers the controls of the simulated kit by unpacking each fixed-size input and passing it to
 * the sound or port hooks. IoControl is the single entry: it zeroes the returned count, picks the
 * handler by code, and sends unknown codes and wrongly sized inputs to one shared failure at its
 * end. Calls that the sound hooks make of the A2DP interface land in m_a2dp, whose log a caller
 * can read back as text.
 */
#include "tools/bt-kit/KitStandIn.h"

#include <algorithm>
#include <cstring>

#include "drivers/UartPowerRequest.h"

namespace velmora::sim {
namespace {

constexpr DWORD kSetProperty = 62;

// The size must match exactly, so a longer buffer is refused as well as a shorter one; on failure
// the value keeps its zeroes.
template <typename T> bool Take(const BYTE* in, DWORD inSize, T* value) {
    if (!in || inSize != sizeof(T))
        return false;
    std::memcpy(value, in, sizeof(T));
    return true;
}

} // namespace

// m_a2dp is declared before m_sound, so it exists when the hooks receive it and is destroyed after
// them. Keep that order in the class.
KitStandIn::KitStandIn(std::u16string driverKey)
    : m_sound(m_a2dp, std::move(driverKey), PostToThread()), m_ports(PostToThread()) {
    m_sound.OnWaveInOpen(true); // the outside program holds the wave-in device open
}

BOOL KitStandIn::Answer(DWORD value, BYTE* out, DWORD outSize, DWORD* returned) {
    if (!out || outSize < sizeof value) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(out, &value, sizeof value);
    if (returned)
        *returned = sizeof value;
    return TRUE;
}

BOOL KitStandIn::Calls(BYTE* out, DWORD outSize, DWORD* returned) {
    std::string text;
    for (const std::string& call : m_a2dp.Calls())
        text += call + "\n";
    // A short buffer gets the beginning of the text, with no terminator, and the call still
    // succeeds; a null buffer gets a count of 0.
    const DWORD n = out ? static_cast<DWORD>(std::min<size_t>(text.size(), outSize)) : 0;
    if (n)
        std::memcpy(out, text.data(), n);
    if (returned)
        *returned = n;
    return TRUE;
}

BOOL KitStandIn::IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                           DWORD* returned) {
    if (returned)
        *returned = 0;
    KitWaveMessage wave{};
    KitA2dpEventIn a2dp{};
    KitPortEventIn port{};
    uint32_t bits = 0;
    switch (code) {
    case KIT_POWER_REQUEST:
        return RequestRadioPower();
    case KIT_WAVE_MESSAGE:
        // Another message breaks out to the invalid-parameter failure, just as a wrong size does.
        if (Take(in, inSize, &wave) && wave.message == kSetProperty)
            return Answer(m_sound.SetProperty(wave.property, wave.value), out, outSize, returned);
        break;
    case KIT_A2DP_EVENT:
        if (Take(in, inSize, &a2dp)) {
            KitA2dpEvent e;
            e.id = a2dp.id;
            e.streamType = a2dp.streamType;
            e.status = a2dp.status;
            e.error = a2dp.error;
            e.reason = a2dp.reason;
            e.parameter = a2dp.parameter;
            e.codecFirstByte = a2dp.codecFirstByte;
            std::memcpy(e.remote, a2dp.remote, sizeof e.remote);
            m_sound.OnA2dpEvent(e);
            return TRUE;
        }
        break;
    case KIT_PORT_EVENT:
        if (Take(in, inSize, &port)) {
            m_ports.OnPortEvent(port.event, port.serviceType, port.status, port.remote);
            return TRUE;
        }
        break;
    case KIT_SBC_CHOICE:
        // The input is four bytes wide but the low eight bits alone are used: 0x121 is passed on
        // as 0x21.
        if (Take(in, inSize, &bits))
            return Answer(m_sound.ChooseSamplingFrequency(static_cast<uint8_t>(bits)), out, outSize,
                          returned);
        break;
    case KIT_WAVE_IN_OPEN:
        m_sound.OnWaveInOpen(true);
        return TRUE;
    case KIT_CALLS:
        return Calls(out, outSize, returned);
    default:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace velmora::sim
