/*
 * Accepts the pin controls of one code family and keeps them in order. Each control is appended to
 * the list, published as the last code per pin plus a timed log line, and then handed to the
 * listener. The mutex guards the list, the publication and the listener, while the listener itself
 * runs outside it.
 */
#include "sim/drivers/GpioDriver.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "velmora/Clock.h"

namespace velmora::sim {

namespace {

constexpr DWORD kFamilyMask = 0xFFFFFF00;
constexpr DWORD kFamily = 0x80032000;
constexpr WCHAR kSharedName[] = u"VELMORA_GPD1_STATE";

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Later controls overwrite earlier ones in the map, and its ordering lists the pins by number: 61,
// 7, 61 gives one line for pin 7, then one for pin 61 with its latest code.
std::string LastPerPin(const std::vector<GpioDriver::PinControl>& controls) {
    std::map<DWORD, DWORD> last;
    for (const auto& [code, pin] : controls)
        last[pin] = code;
    std::string text;
    for (const auto& [pin, code] : last)
        text += "pin " + std::to_string(pin) + " " + Hex(code) + "\n";
    return text;
}

} // namespace

GpioDriver::GpioDriver() : m_publication(kSharedName, 16 * 1024, kLogMax) {}

DWORD GpioDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    // Publishing here gives outside readers a state even before the first control.
    m_publication.Publish(LastPerPin(m_controls));
    return static_cast<DWORD>(++m_opens);
}

BOOL GpioDriver::Close(DWORD) {
    return TRUE;
}

BOOL GpioDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    // The low byte is free: 0x80032008 masks to 0x80032000 and passes, 0x80033008 does not.
    if ((code & kFamilyMask) != kFamily) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!in || inSize != sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD pin = 0;
    std::memcpy(&pin, in, sizeof pin);
    std::function<void(DWORD, DWORD)> listener;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_controls.emplace_back(code, pin);
        // Copied under the lock and called after it is released, so a listener may call back into
        // this driver without deadlock.
        listener = m_listener;
        m_publication.Publish(LastPerPin(m_controls), {std::to_string(Clock::NowMs()) + " " + Hex(code) +
                                                       " pin " + std::to_string(pin)});
    }
    if (listener)
        listener(code, pin);
    return TRUE;
}

std::vector<GpioDriver::PinControl> GpioDriver::Controls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_controls;
}

void GpioDriver::SetListener(std::function<void(DWORD code, DWORD pin)> listener) {
    std::lock_guard<std::mutex> g(m_lock);
    m_listener = std::move(listener);
}

// The listener and the open count survive; the list, the log and the published state are emptied.
void GpioDriver::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_controls.clear();
    m_publication.ClearLog();
    m_publication.Publish("");
}

bool GpioDriver::ReadShared(SharedPublication::Contents* contents, std::string* error) {
    return SharedPublication::Read(kSharedName, "GPIO driver", contents, error);
}

bool GpioDriver::ClearSharedLog(std::string* error) {
    return SharedPublication::ClearLog(kSharedName, "GPIO driver", error);
}

} // namespace velmora::sim
