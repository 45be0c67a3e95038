/*
 * Turns LED controls into a held state of colours, mode and log, and mirrors it to shared memory.
 * IoControl passes the input to Apply, which checks it and changes the state; an accepted control
 * is then logged and published. The static readers work from the shared memory and need no driver
 * object. The mutex guards the state and the publication, and PublishLocked expects it to be held.
 */
#include "sim/drivers/LedDriver.h"

#include <cstdio>
#include <cstring>

#include "velmora/Clock.h"
#include "windows.h"

namespace velmora::sim {
namespace {

constexpr WCHAR kSharedName[] = u"VELMORA_LED1_STATE";
constexpr size_t kStateChars = 1024;
constexpr DWORD kGroupSize = 56;
constexpr uint8_t kStripSelector = 5;
constexpr const char* kWhat = "LED driver";

std::string Hex(const uint8_t* rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

} // namespace

LedDriver::LedDriver() : m_publication(kSharedName, kStateChars, kLogMax) {}

LedDriver::~LedDriver() = default;

DWORD LedDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    PublishLocked();
    return 1;
}

BOOL LedDriver::Close(DWORD) {
    return TRUE;
}

BOOL LedDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    std::lock_guard<std::mutex> g(m_lock);
    // Apply also vouches for the copy below: it refuses null and any size but 2, 56 or 6, so
    // inSize fits the 56-byte data array. A refused control leaves no trace in the log.
    if (!Apply(code, static_cast<const uint8_t*>(in), inSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Control c;
    c.timeMs = Clock::NowMs();
    c.code = code;
    c.size = inSize;
    std::memcpy(c.data.data(), in, inSize);
    m_state.log.push_back(c);
    // At most one entry is added per control, so dropping the oldest one keeps the limit.
    if (m_state.log.size() > kLogMax)
        m_state.log.erase(m_state.log.begin());
    // Tells PublishLocked that the last log entry is new; Open publishes without it, so no line is
    // repeated.
    m_newControl = true;
    PublishLocked();
    return TRUE;
}

bool LedDriver::Apply(DWORD code, const uint8_t* in, DWORD inSize) {
    if (!in)
        return false;
    switch (code) {
    case kSetMode:
        if (inSize != 2)
            return false;
        m_state.mode = in[0];
        return true;
    case kSetGroup: {
        if (inSize != kGroupSize)
            return false;
        uint32_t mask = 0;
        std::memcpy(&mask, in, sizeof mask);
        // Colours start after the 4-byte mask, three bytes an LED, whether or not its bit is set:
        // mask 0x005 changes LEDs 0 and 2, the latter from bytes 10 to 12. Twelve LEDs end at byte
        // 40; the rest of the 56 is not read here.
        for (int i = 0; i < kLeds; ++i)
            if (mask & (1u << i))
                m_state.leds[i] = {in[4 + 3 * i], in[5 + 3 * i], in[6 + 3 * i]};
        return true;
    }
    case kSetSingle:
        if (inSize != 6)
            return false;
        // Bytes 0 to 2 are the colour and byte 4 the selector. Another selector changes no colour,
        // yet the control succeeds and is logged.
        if (in[4] == kStripSelector)
            m_state.leds.fill({in[0], in[1], in[2]});
        return true;
    default:
        return false;
    }
}

void LedDriver::PublishLocked() {
    std::vector<std::string> newLines;
    if (m_newControl)
        newLines.push_back(Describe(m_state.log.back()));
    m_newControl = false;
    m_publication.Publish(SharedPublication::Join(Describe(m_state)), newLines);
}

LedDriver::State LedDriver::Snapshot() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_state;
}

void LedDriver::ClearLog() {
    std::lock_guard<std::mutex> g(m_lock);
    m_state.log.clear();
    m_publication.ClearLog();
}

void LedDriver::Reset() {
    std::lock_guard<std::mutex> g(m_lock);
    // A fresh State has black LEDs, mode -1 and an empty log.
    m_state = State{};
    m_publication.ClearLog();
}

std::vector<std::string> LedDriver::Describe(const State& state) {
    std::vector<std::string> lines;
    for (int i = 0; i < kLeds; ++i) {
        const Rgb& c = state.leds[i];
        lines.push_back("led " + std::to_string(i) + ": " + std::to_string(c.r) + " " + std::to_string(c.g) +
                        " " + std::to_string(c.b));
    }
    lines.push_back(state.mode < 0 ? "mode none" : "mode " + std::to_string(state.mode));
    return lines;
}

std::string LedDriver::Describe(const Control& c) {
    std::string line = std::to_string(c.timeMs);
    const uint8_t* d = c.data.data();
    switch (c.code) {
    case kSetMode:
        return line + " mode " + std::to_string(d[0]);
    case kSetGroup: {
        uint32_t mask = 0;
        std::memcpy(&mask, d, sizeof mask);
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%03x", mask);
        line += " group " + std::string(buf);
        // Lists the colours of the LEDs outside the mask too, as they were sent.
        for (int i = 0; i < kLeds; ++i)
            line += " " + Hex(d + 4 + 3 * i);
        return line;
    }
    // Apply admits three codes to the log, so what remains here is a single write.
    default:
        return line + " single " + Hex(d) + " selector " + std::to_string(d[4]);
    }
}

bool LedDriver::ReadShared(std::vector<std::string>* lines, std::string* error) {
    SharedPublication::Contents contents;
    if (!SharedPublication::Read(kSharedName, kWhat, &contents, error))
        return false;
    *lines = SharedPublication::Lines(contents.state);
    return true;
}

bool LedDriver::ReadSharedLog(std::vector<std::string>* lines, std::string* error) {
    SharedPublication::Contents contents;
    if (!SharedPublication::Read(kSharedName, kWhat, &contents, error))
        return false;
    *lines = std::move(contents.log);
    return true;
}

bool LedDriver::ClearSharedLog(std::string* error) {
    return SharedPublication::ClearLog(kSharedName, kWhat, error);
}

} // namespace velmora::sim
