// What a checked message of the CAN box means: its kind by type, length and subtype, and the driving
// data it carries. A message too short for what its kind reads is ignored, as a listed type of another
// length is.
#pragma once

#include "CanBoxWalker.h"

struct CanBoxDrivingData {
    int iEngineSpeed = 0;    // rpm
    int iSpeed = 0;          // hundredths of km/h
    int iBatteryVoltage = 0; // hundredths of a volt
    int iOutsideTemp = 0;    // signed tenths of a degree Celsius
    int iOdometer = 0;       // km
    int iFuel = 0;           // litres
};

class CCanBoxMessage {
public:
    enum class Kind {
        Ignored,
        Key,           // 0x20: d0 key code, d1 state
        Climate,       // 0x21, 5 bytes
        RearRadar,     // 0x22, 4 bytes: sectors 4..7
        FrontRadar,    // 0x23, 4 bytes: sectors 0..3
        Gear,          // 0x24: d0 gear flags
        ParkingAssist, // 0x25: d0 radar and assist flags
        Body,          // 0x41, 2 bytes, d0 = 1
        Driving,       // 0x41, 13 bytes, d0 = 2
        Warnings,      // 0x41, 2 bytes, d0 = 3
    };

    static Kind KindOf(const CanBoxItem& item);
    // The 0x41 subtype 2 values, big-endian; the item must be of kind Driving.
    static CanBoxDrivingData DrivingOf(const CanBoxItem& item);
    // Radar levels packed for "VEHICLE_INFO_EVENT": d0 + 16 d1 + 256 d2 + 4096 d3, front with bit 31.
    static DWORD RadarEventData(const CanBoxItem& item);
};
