// The two frame pictures the program carries itself: "TIFF" resources 136 (type 1, a light frame)
// and 137 (type 2, a blue frame), 16 x 16 RGBA with a 4-texel border.
#pragma once

#include <vector>

#include "windows.h"

class CBuiltinFrames {
public:
    static constexpr UINT kLightFrame = 136;
    static constexpr UINT kBlueFrame = 137;
    static constexpr int kSide = 16;
    static constexpr int kBorder = 4;

    // The TIFF file of a frame picture; empty for any other id.
    static std::vector<BYTE> TiffFile(UINT idResource);
    // Registers both pictures unless the program already holds a resource of that id.
    static void Register();
};
