// Draws a CTextureGL the way the toolkit's drawers do (picture size over texture size as the largest
// texture coordinates, v = 0 at the bottom), and writes test files under a data root.
#pragma once

#include <GLES/gl.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/TextureGL.h"

namespace guitest {

using Rgb = std::array<int, 3>;

// The picture at window pixel (left, top), each texel scale x scale pixels.
inline void DrawTexture(const GlScreen& screen, const CTextureGL& texture, int left, int top, int scale) {
    SIZE pic = {}, tex = {};
    texture.GetSize(&pic);
    texture.GetTextureSize(&tex);
    float x0 = static_cast<float>(left - screen.Width() / 2);
    float y1 = static_cast<float>(screen.Height() / 2 - top);
    float x1 = x0 + static_cast<float>(pic.cx * scale);
    float y0 = y1 - static_cast<float>(pic.cy * scale);
    float u = static_cast<float>(pic.cx) / static_cast<float>(tex.cx);
    float v = static_cast<float>(pic.cy) / static_cast<float>(tex.cy);
    const GLfloat vertices[] = {x0, y0, 0, x0, y1, 0, x1, y0, 0, x1, y1, 0};
    const GLfloat coords[] = {0, 0, 0, v, u, 0, u, v};
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.GetTexId());
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

// The colour of texel (x, y) of a picture drawn by DrawTexture, from its centre (y from the top).
inline Rgb TexelOnScreen(const GlScreen& screen, int left, int top, int scale, int x, int y) {
    return screen.Pixel(left + x * scale + scale / 2, top + y * scale + scale / 2);
}

inline bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (a[i] - b[i] > tolerance || b[i] - a[i] > tolerance)
            return false;
    }
    return true;
}

inline void WriteFile(const std::string& hostPath, const void* data, size_t size) {
    std::ofstream(hostPath, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string Describe(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

} // namespace guitest
