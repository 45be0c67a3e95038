// Ids of the MCU state table, read with GetItem. Items 0..179 arrive in the full state package, every
// item also as a one-item frame; the long items (0x8F..0x96, 0x98, 0x99) keep their bytes in the link's
// frame buffers.
#pragma once

#include "windows.h"

enum McuStateItem : BYTE {
    MCU_POWER_STATE = 5, // McuPowerValue
    MCU_PARKING_BRAKE = 6,
    MCU_REVERSE_STATE = 7, // non-zero: reverse gear engaged
    MCU_VERSION_LOW = 8,   // version = low + 256 * high, where high 16 counts as 0
    MCU_TUNER_STATE = 9,   // 3 and 4 while seeking or scanning
    MCU_VERSION_HIGH = 11,
    MCU_STUDY_KEY_AND_VERSION_NEW = 12, // 1: stored steering-wheel key data supported
    MCU_RADIO_REGION = 16,
    MCU_STEREO = 19, // 1 stereo, 2 mono
    MCU_TUNER_INDICATOR = 20,
    MCU_HANDBRAKE_TEST = 22,
    MCU_ILLUMINATION_CONTROL = 23,
    MCU_AUX_IN_DETECT = 26,
    MCU_MAIN_VOLUME = 45, // 0..32; larger values in the full package count as 32
    MCU_BALANCE = 46,     // 0..14, 7 centre
    MCU_FADER = 47,       // 0..14, 7 centre
    MCU_SUBWOOFER = 50,
    MCU_MUTE_INDICATOR = 51,
    MCU_LOUDNESS = 52,
    MCU_MUTE_MODE = 53,
    MCU_FM_STOP_LEVEL = 54,
    MCU_AM_STOP_LEVEL = 55,
    MCU_TUNE_ACK = 56,
    MCU_STATION_LIST_STATE = 57,
    MCU_FOUND_FREQ_HIGH = 58, // FM when 60..108, AM when 5..17
    MCU_FOUND_FREQ_LOW = 59,
    MCU_TUNER_PAUSED = 60,
    MCU_ALT_VOLUME = 65,
    MCU_HW_MUTE = 66,
    MCU_MUTE_STATUS = 67,
    MCU_FACTORY_LINE_TEST = 68, // 1, 2, 4, 8: test lines 1..4
    MCU_STEER_ANGLE_LOW = 70,
    MCU_STEER_ANGLE_HIGH = 71,
    MCU_BAND = 129,   // 0 FM, else AM
    MCU_PRESET = 130, // 0..5, larger: no preset
    MCU_FREQ_HIGH = 131,
    MCU_FREQ_LOW = 132,       // its one-item frame marks a new frequency
    MCU_LONG_BLOCK_8F = 0x8F, // 8 bytes
    MCU_LONG_TEXT_90 = 0x90,  // 64-byte texts
    MCU_LONG_TEXT_91 = 0x91,
    MCU_LONG_TEXT_92 = 0x92,
    MCU_LONG_TEXT_93 = 0x93,
    MCU_SIGNAL_STATUS = 0x94,     // value B[0]
    MCU_SIGNAL_VALUES = 0x95,     // values B[0..7]
    MCU_SIGNAL_BLOCK = 0x96,      // ten-byte block
    MCU_SIGNAL_DATA = 0x97,       // one byte
    MCU_SIGNAL_WORD = 0x98,       // value A
    MCU_SIGNAL_WORD_BLOCK = 0x99, // value A and the ten-byte block
    MCU_AUDIO_CODEC_ACK = 0x9F,   // also sets AUDIO_CODEC_ACK_EVENT
    MCU_KEY_STUDY_RESISTANCE = 180,
    MCU_SCREEN_BRIGHTNESS = 181, // 0 screen off, 1 night, 2 day
    MCU_KEY = 182,               // raw key code; 50 means released
    MCU_KEY_STUDY_ECHO = 183,
    MCU_KEY_STUDY_VALUE = 184,
    MCU_KEY_STUDY_READY = 186,
    MCU_KEY_STUDY_LINE = 187,
    MCU_UPDATE_STATUS = 255, // 0 none, 1 ready, 2 updating
};

// MCU_KEY value of a released key.
constexpr BYTE MCU_KEY_RELEASED = 50;
// Items carried by the full state package.
constexpr int MCU_FULL_STATE_ITEMS = 180;
