// Skin pictures of one opaque colour, added to a texture manager for the control tests.
#pragma once

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gui/TexManagerGL.h"

inline void AddFlatPicture(CTexManagerGL& textures, int id, int w, int h, BYTE r = 255, BYTE g = 255,
                           BYTE b = 255) {
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    ASSERT_TRUE(textures.AddTextureFromRaw(id, pixels.data(), w, h, 4, FALSE, GL_NEAREST, 4));
}
