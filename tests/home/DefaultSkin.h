// The default skin as the build made it, installed under a test root and loaded into a texture
// manager.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/TexManagerGL.h"

inline void LoadDefaultSkin(const std::filesystem::path& root, CTexManagerGL* skin) {
    std::filesystem::create_directories(root / "ResidentFlash/VelmoraUI/Skins");
    std::filesystem::copy_file(VELMORA_DEFAULT_SKIN, root / "ResidentFlash/VelmoraUI/Skins/skin_velmora.skn");
    ASSERT_TRUE(skin->LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn"));
}
