// Feeds arbitrary bytes to the MCU frame parser. Besides memory faults it traps when splitting the same
// bytes into other bursts changes what is parsed, when the kept bytes exceed one frame, or when an event
// is one the link cannot send.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vehicle/McuFrameLayout.h"
#include "vehicle/McuFrameParser.h"

namespace {

struct Run {
    McuFrameParser parser;
    std::vector<McuEvent> events;

    void Feed(const uint8_t* p, size_t n) {
        parser.Receive(p, n, [this](const McuEvent& e) { events.push_back(e); });
        if (parser.Pending() >= McuFrameLayout::kMaxLength)
            __builtin_trap();
    }
};

bool Plausible(const McuEvent& e) {
    switch (e.message) {
    case WM_MSG_MCU_CMD:
        return e.wParam == 0 || (e.wParam >= 0x10000 && e.wParam <= 0x100FF);
    case WM_MSG_MCU_DATA:
    case WM_MSG_CANBUS_DATA:
    case WM_MSG_MCU_TEXT:
    case WM_MSG_MCU_UPDATE_ACK:
        return e.wParam <= 0xFF;
    default:
        return false;
    }
}

bool SameState(const McuFrameParser& a, const McuFrameParser& b) {
    for (int id = 0; id < McuStateTable::kItemCount; ++id)
        if (a.Items().GetItem(id) != b.Items().GetItem(id))
            return false;
    return a.Buffers() == b.Buffers() && a.Pending() == b.Pending();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte seeds the burst sizes; the rest is the line traffic.
    const uint8_t seed = data[0];
    const uint8_t* bytes = data + 1;
    const size_t n = size - 1;

    Run whole;
    whole.Feed(bytes, n);

    Run split;
    size_t at = 0;
    for (unsigned step = seed; at < n; step = step * 37 + 11) {
        const size_t burst = 1 + step % 300;
        const size_t take = burst < n - at ? burst : n - at;
        split.Feed(bytes + at, take);
        at += take;
    }

    if (whole.events != split.events || !SameState(whole.parser, split.parser))
        __builtin_trap();
    for (const auto& e : whole.events)
        if (!Plausible(e))
            __builtin_trap();
    return 0;
}
