// Command ids of the frame F8 50 id value sum, as SendCmd takes them. Command ids and state item ids are
// separate number spaces: command 47 sets the main volume while item 47 reports the fader.
#pragma once

#include "windows.h"

enum McuCommandId : BYTE {
    _ARM_POWER = 0x01,                 // 0 off, 1 on, 2 soft reset, 3 standby, 4 hard reset, 5 soft restart
    _ARM_AUDIO_SRC = 0x02,             // AudioSRC code; the one command sent with bSkipIfSame
    _ARM_RADIO_REGION = 0x1F,          // region index 0..15
    _ARM_RADIO_RELAY_20 = 0x23,        // radio command 20, low byte of its parameter
    _ARM_HANDBRAKE_TEST = 0x25,        // 1 on, 0 off; reported as item 22
    _ARM_ILLUMINATION_CONTROL = 0x26,  // 1 on, 0 off; reported as item 23
    _ARM_SOURCE_CHANGE_BRACKET = 0x2A, // 1 before, 0 after the first source after source none
    _ARM_MUTE_ALL = 0x2B,              // 0x11 mute, 0x10 unmute
    _ARM_LOUDNESS = 0x2C,              // 1 on, 0 off
    _ARM_FACTORY_RESET_45 = 0x2D,      // factory reset only, value 0
    _ARM_FACTORY_RESET_46 = 0x2E,      // factory reset only, value 7
    _ARM_MAIN_VOLUME = 0x2F,           // 0..32
    _ARM_BALANCE = 0x30,               // 0..14, 7 centre
    _ARM_FADER = 0x31,                 // 0..14, 7 centre
    _ARM_FACTORY_RESET_50 = 0x32,      // factory reset only, value 7
    _ARM_FACTORY_RESET_51 = 0x33,      // factory reset only, value 7
    _ARM_SUBWOOFER = 0x34,             // subwoofer level
    _ARM_RADIO_RELAY_2 = 0x35,         // radio commands relayed with the low byte of their parameter
    _ARM_RADIO_RELAY_3 = 0x36,
    _ARM_RADIO_RELAY_4 = 0x37,
    _ARM_RADIO_RELAY_5 = 0x39,
    _ARM_RADIO_RELAY_6 = 0x3A,
    _ARM_RADIO_RELAY_7 = 0x3B,
    _ARM_RADIO_RELAY_8 = 0x3C, // also 0xE1 / 0xE0 when no station is left to step to
    _ARM_RADIO_RELAY_9 = 0x3D,
    _ARM_FREQ_HIGH = 0x3E,           // FM: MHz; AM: Hz / 100 000
    _ARM_FREQ_LOW = 0x3F,            // FM: (Hz / 10 000) mod 100; AM: (Hz / 1000) mod 100
    _ARM_TUNER_PAUSE = 0x40,         // 1 pause, 0 play
    _ARM_TUNER_MODE = 0x41,          // 1 tune, 3 detect AF signal, 4 jump to AF, 5 check AF; then 62 and 63
    _ARM_SIGNAL_STATUS_QUERY = 0x42, // 0; answered by item 56 or 0x94
    _ARM_SIGNAL_DATA_QUERY = 0x43,   // 0; answered by items 0x95..0x98
    _ARM_RADIO_RELAY_15 = 0x45,
    _ARM_RADIO_RELAY_16 = 0x46,
    _ARM_RADIO_RELAY_17 = 0x47,
    _ARM_RADIO_RELAY_18 = 0x48,
    _ARM_DATA_QUERY_73 = 0x49, // 0; answered by items 0x95..0x98
    _ARM_DATA_QUERY_74 = 0x4A,
    _ARM_DATA_QUERY_75 = 0x4B,
    _ARM_MIXER = 0x58,              // 1 speech mixing on, 0 off
    _ARM_ALT_VOLUME = 0x59,         // volume of the mixed-in source
    _ARM_SET_REARVIEW_DELAY = 0x5E, // dwRearViewDelay
    _ARM_SET_POWEROFF_DELAY = 0x61, // dwPowerOffDelay
    _ARM_FACTORY_COMMAND = 0x66,    // factory command code
    _ARM_STW_KEY_NUMBER = 0x6D,     // stored steering-wheel key data, key by key
    _ARM_STW_KEY_VALUE = 0x6E,
    _ARM_STW_KEY_LINE = 0x6F,
    _ARM_STW_RESISTANCE = 0x70,    // resistance network
    _ARM_STW_STUDY_STATUS = 0x71,  // learning status, sent before 0x70
    _ARM_KEY_BEEP = 0x75,          // 0: play the key sound
    _ARM_STW_LEARN_KEY = 0xB7,     // McuSteeringKey code to learn
    _ARM_STW_QUERY_KEY = 0xB8,     // McuSteeringKey code whose stored value is wanted
    _ARM_STW_STUDY_CONTROL = 0xBA, // 0 start or clear, 1 confirm
    _ARM_MCU_UPDATE = 0xFF,        // 1 request a firmware update, 0 cancel
};

// Values of _ARM_POWER and of item MCU_POWER_STATE.
enum McuPowerValue : BYTE {
    MCU_POWER_OFF = 0,
    MCU_POWER_ON = 1,
    MCU_POWER_SOFT_RESET = 2,
    MCU_POWER_STANDBY = 3,
    MCU_POWER_HARD_RESET = 4,
    MCU_POWER_SOFT_RESTART = 5,
};

// Values of _ARM_MUTE_ALL.
enum McuMuteValue : BYTE {
    MCU_UNMUTE_ALL = 0x10,
    MCU_MUTE_ALL = 0x11,
};

// Steering-wheel key codes of _ARM_STW_LEARN_KEY and _ARM_STW_QUERY_KEY.
enum McuSteeringKey : BYTE {
    MCU_STW_VOLUME_DOWN = 0x20,
    MCU_STW_VOLUME_UP = 0x21,
    MCU_STW_MUTE = 0x22,
    MCU_STW_PREVIOUS = 0x23,
    MCU_STW_NEXT = 0x24,
    MCU_STW_SEEK = 0x25,
    MCU_STW_CALL = 0x26,
    MCU_STW_HANG_UP = 0x27,
    MCU_STW_SPEECH = 0x28,
    MCU_STW_NAVIGATION = 0x29,
    MCU_STW_MODE = 0x2A,
    MCU_STW_POWER = 0x2B,
    MCU_STW_HOME = 0x2C,
};
