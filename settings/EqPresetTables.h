// The equaliser's presets, shared by the process: per preset and band the slider position (0..14), the
// gain in dB and the quality factor sent to the codec. Row 1 (User) changes at run time; the others never.
#pragma once

#include "windows.h"

namespace eq {

constexpr int kBands = 10;
constexpr int kPresets = 9;
constexpr int kPositions = 15;
constexpr int kFlatPosition = 7;
enum Preset { kClose = 0, kUser = 1, kPop, kBlues, kClassical, kJazz, kElectronic, kRock, kCountry };

extern const float GainPerPosition[kPositions];
extern BYTE PresetPositions[kPresets][kBands];
extern float PresetGains[kPresets][kBands];
extern const float PresetQ[kPresets][kBands];

// A stored preset outside 0..8 counts as Close.
inline int ValidPreset(int preset) {
    return preset >= 0 && preset < kPresets ? preset : kClose;
}
// A stored position above 14 counts as flat.
inline int ValidPosition(int position) {
    return position >= 0 && position < kPositions ? position : kFlatPosition;
}

// Back to the tables as the process starts (tests).
void ResetUserRow();

} // namespace eq
