/*
 * Holds the equaliser's tables, with rows in the order of the Preset enum. Only positions and
 * gains have a writable User row; the quality factors are constant.
 */
#include "EqPresetTables.h"

namespace eq {

// Indexed by slider position; kFlatPosition (7) must stay the 0 dB entry.
const float GainPerPosition[kPositions] = {-9, -8,   -6.5f, -5.5f, -3.5f, -2.5f, -1, 0,
                                           1,  2.5f, 3.5f,  5.5f,  6.5f,  8,     9};

BYTE PresetPositions[kPresets][kBands] = {
    {7, 7, 7, 7, 7, 7, 7, 7, 7, 7},       {7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
    {7, 9, 10, 13, 7, 3, 7, 9, 13, 9},    {3, 4, 6, 7, 11, 13, 11, 7, 5, 3},
    {7, 13, 10, 9, 7, 5, 7, 13, 10, 9},   {7, 9, 11, 13, 9, 1, 14, 7, 3, 7},
    {13, 13, 9, 3, 5, 7, 11, 13, 11, 13}, {7, 11, 11, 11, 11, 7, 1, 11, 13, 7},
    {7, 11, 7, 1, 11, 11, 3, 7, 11, 9},
};

// Separate figures, not looked up through GainPerPosition: Pop's second band has position 9, which
// is 2.5 dB there, but 2 dB here. Changing one table leaves the other as it is.
float PresetGains[kPresets][kBands] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 2, 3, 8, 0, -4, 0, 2, 8, 2},    {-4, -3, -1, 0, 4, 8, 4, 0, -2, -4},
    {0, 6, 2.5f, 2, 0, -2, 0, 6, 3, 2}, {0, 2, 4, 6, 1.5f, -8, 7, 0, -4, 0},
    {6, 6, 2, -4, -2, 0, 4, 6, 4, 8},   {0, 3.5f, 3.5f, 3.5f, 4, 0, -6, 4, 6, 0},
    {0, 4, 0, -6, 4, 4, -4, 0, 4, 2},
};

namespace {
constexpr float kA = 0.707f;
constexpr float kB = 1.414f;
} // namespace

const float PresetQ[kPresets][kBands] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {kB, 1, kA, kA, 1, kA, 1, kA, kA, 1}, {1, 1, 1, 1, 1, 1, 1, 1, kA, kA},
    {kB, 1, 1, 1, 1, kA, 1, 1, kA, 1},    {kB, kA, kA, 1, 1, 1, 1, kB, 1, 4},
    {1, 1, 1, 1, 1, 1, 1, kA, kA, 0.5f},  {kB, 1, 1, 1, 1, 2.5f, 1, kB, kA, 2},
    {kB, 1, 1, 1, 1, 1, 1, kB, kA, 2},
};

// Position and gain are reset together so that the slider and the sound agree.
void ResetUserRow() {
    for (int b = 0; b < kBands; ++b) {
        PresetPositions[kUser][b] = kFlatPosition;
        PresetGains[kUser][b] = 0;
    }
}

} // namespace eq
