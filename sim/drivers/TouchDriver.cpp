/*
 * Builds 36-byte touch records and hands them to the shell through shared memory and an event.
 * Send fills a one-point record and passes it to SendRecord, which also takes a record the caller
 * has built, such as one from FillTwoPointRecord. The memory holds a single record, so each send
 * overwrites the one before.
 */
#include "sim/drivers/TouchDriver.h"

#include <cstring>

#include "windows.h"

namespace velmora::sim {
namespace {

constexpr size_t kStatusOffset = 1;
constexpr size_t kChannelOffset = 2;
constexpr size_t kXOffset = 8;
constexpr size_t kYOffset = 12;
constexpr size_t kPointCountOffset = 0;
constexpr size_t kSecondFlagOffset = 20;
constexpr size_t kX2Offset = 24;
constexpr size_t kY2Offset = 28;

// Copies the bytes because the record is a plain byte array, with no alignment promised for a
// 32-bit value.
void Put32(uint8_t* out, size_t offset, int value) {
    int32_t v = value;
    std::memcpy(out + offset, &v, sizeof v);
}

uint8_t StatusOf(TouchDriver::Action action) {
    switch (action) {
    case TouchDriver::Action::Down:
        return TouchDriver::kDownStatus;
    case TouchDriver::Action::Move:
        return TouchDriver::kMoveStatus;
    case TouchDriver::Action::Up:
        break;
    }
    return TouchDriver::kUpStatus;
}

} // namespace

void TouchDriver::FillRecord(Action action, int x, int y, uint8_t out[kRecordSize], uint8_t channel) {
    // Zeroing first leaves the point count, the second-point flag and the second point at 0 in a
    // one-finger record.
    std::memset(out, 0, kRecordSize);
    out[kStatusOffset] = StatusOf(action);
    out[kChannelOffset] = channel;
    Put32(out, kXOffset, x);
    Put32(out, kYOffset, y);
}

void TouchDriver::FillTwoPointRecord(Action action, int x, int y, int x2, int y2, uint8_t out[kRecordSize]) {
    // Has to come first: it zeroes the whole record and would wipe the second point.
    FillRecord(action, x, y, out, kScreenChannel);
    out[kPointCountOffset] = 2;
    Put32(out, kSecondFlagOffset, 1);
    Put32(out, kX2Offset, x2);
    Put32(out, kY2Offset, y2);
}

bool TouchDriver::Send(Action action, int x, int y, std::string* error, uint8_t channel) {
    uint8_t record[kRecordSize];
    FillRecord(action, x, y, record, channel);
    return SendRecord(record, error);
}

bool TouchDriver::SendRecord(const uint8_t record[kRecordSize], std::string* error) {
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"TOUCH_SHARE_MEM_NAME");
    if (!mapping) {
        *error = "no touch mapping";
        return false;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kRecordSize);
    if (!view) {
        CloseHandle(mapping);
        *error = "the touch mapping cannot be mapped";
        return false;
    }
    std::memcpy(view, record, kRecordSize);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    // The record is in place before the signal, so a reader woken by the event finds it.
    // CreateEvent opens the existing event when the name is already taken.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_EVENT_NAME");
    if (!event) {
        *error = "the touch event cannot be opened";
        return false;
    }
    SetEvent(event);
    CloseHandle(event);
    return true;
}

} // namespace velmora::sim
