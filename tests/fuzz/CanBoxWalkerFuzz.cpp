// Feeds arbitrary payloads to the CAN-box walker and the message reader. Besides memory faults it traps
// when an item's bytes reach past the payload, items overlap or go back, or a message of a kind reads
// more data than it has.
#include <cstddef>
#include <cstdint>

#include "vehicle/CanBoxMessage.h"
#include "vehicle/CanBoxWalker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t next = 0;
    for (const CanBoxItem& item : CCanBoxWalker::Walk(data, size)) {
        if (item.offset < next || item.offset >= size)
            __builtin_trap();
        if (item.kind == CanBoxItem::Kind::Ack) {
            next = item.offset + 1;
            continue;
        }
        if (item.kind == CanBoxItem::Kind::Truncated)
            continue;
        if (item.data != data + item.offset + 3 || item.offset + item.length + 4u > size)
            __builtin_trap();
        next = item.offset + item.length + 4u;
        switch (CCanBoxMessage::KindOf(item)) {
        case CCanBoxMessage::Kind::Driving:
            (void)CCanBoxMessage::DrivingOf(item);
            break;
        case CCanBoxMessage::Kind::RearRadar:
        case CCanBoxMessage::Kind::FrontRadar:
            (void)CCanBoxMessage::RadarEventData(item);
            break;
        default:
            break;
        }
    }
    return 0;
}
