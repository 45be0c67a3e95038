/*
 * Sorts walked items into kinds and unpacks their data bytes. KindOf comes first: it checks the
 * length that DrivingOf and RadarEventData rely on, since those two read their bytes without
 * looking at it.
 */
#include "CanBoxMessage.h"

namespace {

// Bytes 0B B8 give 0x0BB8, which is 3000. The callers take at most three bytes, so the result
// stays positive.
int BigEndian(const BYTE* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

CCanBoxMessage::Kind VehicleDataKind(const CanBoxItem& item) {
    // The length is tested before data[0] is read, so an item without data bytes is not touched.
    if (item.length == 2 && item.data[0] == 1)
        return CCanBoxMessage::Kind::Body;
    if (item.length == 13 && item.data[0] == 2)
        return CCanBoxMessage::Kind::Driving;
    if (item.length == 2 && item.data[0] == 3)
        return CCanBoxMessage::Kind::Warnings;
    return CCanBoxMessage::Kind::Ignored;
}

} // namespace

CCanBoxMessage::Kind CCanBoxMessage::KindOf(const CanBoxItem& item) {
    // Acknowledgements and truncated items carry a null data pointer, so they must leave here.
    if (item.kind != CanBoxItem::Kind::Message)
        return Kind::Ignored;
    switch (item.type) {
    case 0x20:
        return item.length >= 2 ? Kind::Key : Kind::Ignored;
    case 0x21:
        return item.length == 5 ? Kind::Climate : Kind::Ignored;
    case 0x22:
        return item.length == 4 ? Kind::RearRadar : Kind::Ignored;
    case 0x23:
        return item.length == 4 ? Kind::FrontRadar : Kind::Ignored;
    case 0x24:
        return item.length >= 1 ? Kind::Gear : Kind::Ignored;
    case 0x25:
        return item.length >= 1 ? Kind::ParkingAssist : Kind::Ignored;
    case 0x41:
        return VehicleDataKind(item);
    default:
        return Kind::Ignored;
    }
}

CanBoxDrivingData CCanBoxMessage::DrivingOf(const CanBoxItem& item) {
    const BYTE* d = item.data;
    CanBoxDrivingData v;
    v.iEngineSpeed = BigEndian(d + 1, 2);
    v.iSpeed = BigEndian(d + 3, 2);
    v.iBatteryVoltage = BigEndian(d + 5, 2);
    // The cast restores the sign: FF CE reads as 65486 and becomes -50, that is -5.0 degrees.
    v.iOutsideTemp = static_cast<short>(BigEndian(d + 7, 2));
    v.iOdometer = BigEndian(d + 9, 3);
    v.iFuel = d[12];
    return v;
}

// Levels 1, 2, 3, 4 pack to 0x4321. A level above 15 would carry into the next sector's four bits.
// The item must hold four bytes.
DWORD CCanBoxMessage::RadarEventData(const CanBoxItem& item) {
    const BYTE* d = item.data;
    DWORD v = d[0] + 16u * d[1] + 256u * d[2] + 4096u * d[3];
    return item.type == 0x23 ? v | 0x80000000u : v;
}
