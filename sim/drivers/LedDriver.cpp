#include "sim/drivers/LedDriver.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace velmora::sim {
namespace {

constexpr WCHAR kSharedName[] = u"VELMORA_LED1_STATE";
constexpr uint32_t kMagic = 0x4C454431; // "LED1"
constexpr DWORD kGroupSize = 56;
constexpr uint8_t kStripSelector = 5;

struct SharedControl {
    uint64_t timeMs;
    uint32_t code;
    uint32_t size;
    uint8_t data[56];
};

// Written by the driver under a sequence count (odd while it writes); readers copy and check it.
struct SharedState {
    uint32_t magic;
    std::atomic<uint32_t> seq;
    int32_t mode;
    uint8_t leds[LedDriver::kLeds][3];
    uint32_t logTotal;
    std::atomic<uint32_t> logCleared;
    SharedControl log[LedDriver::kLogMax];
};

std::string Hex(const uint8_t* rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

class SharedView {
public:
    bool Open(std::string* error) {
        m_mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, kSharedName);
        if (m_mapping)
            m_state = static_cast<SharedState*>(
                MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedState)));
        if (!m_state || m_state->magic != kMagic) {
            *error = "no LED driver: no shell running under " + Config().root;
            return false;
        }
        return true;
    }
    ~SharedView() {
        if (m_state)
            UnmapViewOfFile(m_state);
        if (m_mapping)
            CloseHandle(m_mapping);
    }
    // A consistent copy of the header and the kept controls, oldest first.
    bool Copy(LedDriver::State* state) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const uint32_t before = m_state->seq.load(std::memory_order_acquire);
            if (before & 1)
                continue;
            LedDriver::State s;
            s.mode = m_state->mode;
            for (int i = 0; i < LedDriver::kLeds; ++i)
                s.leds[i] = {m_state->leds[i][0], m_state->leds[i][1], m_state->leds[i][2]};
            const uint32_t total = m_state->logTotal;
            uint32_t first =
                std::max(m_state->logCleared.load(),
                         total > LedDriver::kLogMax ? total - static_cast<uint32_t>(LedDriver::kLogMax) : 0u);
            for (uint32_t n = first; n < total; ++n) {
                const SharedControl& c = m_state->log[n % LedDriver::kLogMax];
                LedDriver::Control control;
                control.timeMs = c.timeMs;
                control.code = c.code;
                control.size = c.size;
                std::memcpy(control.data.data(), c.data, sizeof c.data);
                s.log.push_back(control);
            }
            std::atomic_thread_fence(std::memory_order_acquire);
            if (m_state->seq.load(std::memory_order_acquire) == before) {
                *state = std::move(s);
                return true;
            }
        }
        return false;
    }
    void ClearLog() { m_state->logCleared = m_state->logTotal; }

private:
    HANDLE m_mapping = nullptr;
    SharedState* m_state = nullptr;
};

} // namespace

LedDriver::~LedDriver() {
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
}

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
    if (m_state.log.size() > kLogMax)
        m_state.log.erase(m_state.log.begin());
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
        for (int i = 0; i < kLeds; ++i)
            if (mask & (1u << i))
                m_state.leds[i] = {in[4 + 3 * i], in[5 + 3 * i], in[6 + 3 * i]};
        return true;
    }
    case kSetSingle:
        if (inSize != 6)
            return false;
        if (in[4] == kStripSelector)
            m_state.leds.fill({in[0], in[1], in[2]});
        return true;
    default:
        return false;
    }
}

// The mapping follows the data root in force, as the named objects do.
void LedDriver::PublishLocked() {
    if (m_publishedRoot != Config().root) {
        if (m_view)
            UnmapViewOfFile(m_view);
        if (m_mapping)
            CloseHandle(m_mapping);
        m_view = nullptr;
        m_mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SharedState),
                                      kSharedName);
        if (m_mapping)
            m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedState));
        m_publishedRoot = Config().root;
        if (m_view) {
            auto* s = static_cast<SharedState*>(m_view);
            s->magic = kMagic;
            s->logTotal = 0;
            s->logCleared = 0;
        }
    }
    auto* s = static_cast<SharedState*>(m_view);
    if (!s)
        return;
    s->seq.fetch_add(1, std::memory_order_acq_rel);
    s->mode = m_state.mode;
    for (int i = 0; i < kLeds; ++i) {
        s->leds[i][0] = m_state.leds[i].r;
        s->leds[i][1] = m_state.leds[i].g;
        s->leds[i][2] = m_state.leds[i].b;
    }
    if (m_newControl) {
        // Only the newest control is new since the last publication.
        m_newControl = false;
        const Control& c = m_state.log.back();
        SharedControl& out = s->log[s->logTotal % kLogMax];
        out.timeMs = c.timeMs;
        out.code = c.code;
        out.size = c.size;
        std::memcpy(out.data, c.data.data(), sizeof out.data);
        ++s->logTotal;
    }
    s->seq.fetch_add(1, std::memory_order_acq_rel);
}

LedDriver::State LedDriver::Snapshot() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_state;
}

void LedDriver::ClearLog() {
    std::lock_guard<std::mutex> g(m_lock);
    m_state.log.clear();
    if (m_view) {
        auto* s = static_cast<SharedState*>(m_view);
        s->logCleared = s->logTotal;
    }
}

void LedDriver::Reset() {
    std::lock_guard<std::mutex> g(m_lock);
    m_state = State{};
    if (m_view) {
        auto* s = static_cast<SharedState*>(m_view);
        s->logCleared = s->logTotal;
    }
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
        for (int i = 0; i < kLeds; ++i)
            line += " " + Hex(d + 4 + 3 * i);
        return line;
    }
    default:
        return line + " single " + Hex(d) + " selector " + std::to_string(d[4]);
    }
}

namespace {

bool CopyShared(LedDriver::State* state, std::string* error) {
    SharedView view;
    if (!view.Open(error))
        return false;
    if (!view.Copy(state)) {
        *error = "the LED driver is too busy to read";
        return false;
    }
    return true;
}

} // namespace

bool LedDriver::ReadShared(std::vector<std::string>* lines, std::string* error) {
    State s;
    if (!CopyShared(&s, error))
        return false;
    *lines = Describe(s);
    return true;
}

bool LedDriver::ReadSharedLog(std::vector<std::string>* lines, std::string* error) {
    State s;
    if (!CopyShared(&s, error))
        return false;
    lines->clear();
    for (const Control& c : s.log)
        lines->push_back(Describe(c));
    return true;
}

bool LedDriver::ClearSharedLog(std::string* error) {
    SharedView view;
    if (!view.Open(error))
        return false;
    view.ClearLog();
    return true;
}

} // namespace velmora::sim
