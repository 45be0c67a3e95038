// The default skin as the build made it, installed under a test root and loaded into a texture
// manager; whether a button face of it shows whole on the screen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"

inline void LoadDefaultSkin(const std::filesystem::path& root, CTexManagerGL* skin) {
    std::filesystem::create_directories(root / "ResidentFlash/VelmoraUI/Skins");
    std::filesystem::copy_file(VELMORA_DEFAULT_SKIN, root / "ResidentFlash/VelmoraUI/Skins/skin_velmora.skn");
    ASSERT_TRUE(skin->LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn"));
}

// The rim of the skin's button faces, #3C6E9E.
inline bool IsFaceRim(std::array<int, 3> p) {
    const std::array<int, 3> rim = {0x3C, 0x6E, 0x9E};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - rim[i]) > 12)
            return false;
    return true;
}

// Whether the rim shows within 4 pixels inside each edge of the face's rectangle, at its middle lines:
// a nine-patch of a picture smaller than its texture storage loses its right or top edge.
inline bool FaceShowsWhole(const GlScreen& screen, RECT rc) {
    auto near = [&](int x, int y, int dx, int dy) {
        for (int i = 0; i < 4; ++i)
            if (IsFaceRim(screen.Pixel(x + i * dx, y + i * dy)))
                return true;
        return false;
    };
    const int mx = (rc.left + rc.right) / 2, my = (rc.top + rc.bottom) / 2;
    return near(rc.left, my, 1, 0) && near(rc.right - 1, my, -1, 0) && near(mx, rc.top, 0, 1) &&
           near(mx, rc.bottom - 1, 0, -1);
}
