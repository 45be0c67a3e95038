// The LED strip's masks, states, commands and the "LED1:" driver's I/O controls and records.
#pragma once

#include "windows.h"

typedef DWORD LedMask; // bit n selects LED n

constexpr int kLedCount = 12;
// All twelve LEDs: the two groups together make the whole strip.
constexpr LedMask LED_MASK_ALL = 0xFFF;
constexpr LedMask LED_MASK_GROUP1 = 0x14A; // LEDs 1, 3, 6, 8: darkened by a mute
constexpr LedMask LED_MASK_GROUP2 = 0xEB5; // LEDs 0, 2, 4, 5, 7, 9, 10, 11

enum LedState : BYTE {
    LED_POWEROFF = 0,
    LED_POWERON = 1,
    LED_STANDBY = 2,
    LED_MUTE = 6,
    LED_UNMUTE = 7,
};

enum LedCommand : BYTE {
    LED_CMD_NONE = 0,
    LED_CMD_BREATH = 1,
    LED_CMD_HUE_CYCLE = 2,
    LED_CMD_POWER_ON = 3,
    LED_CMD_POWER_OFF = 4,
    LED_CMD_STANDBY = 5,
    LED_CMD_FADE = 6,
};

constexpr DWORD IOCTL_LED_SET_MODE = 0x80022000;   // 2 bytes: mode, 0
constexpr DWORD IOCTL_LED_SET_GROUP = 0x80022008;  // LedGroupRecord
constexpr DWORD IOCTL_LED_SET_SINGLE = 0x80022010; // 6 bytes: R, G, B, 0, selector, 0
constexpr BYTE kLedMode = 4;
constexpr BYTE kLedSelectorStrip = 5;

#pragma pack(push, 1)
struct LedGroupRecord {
    LedMask mask;
    BYTE rgb[16][3]; // LEDs 0..15; the strip has 0..11
    DWORD reserved;
};
#pragma pack(pop)
static_assert(sizeof(LedGroupRecord) == 56, "the driver's group record is 56 bytes");
