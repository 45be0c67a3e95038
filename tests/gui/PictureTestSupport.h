// Flat and framed test pictures as textures of their own, for the image and button tests.
#pragma once

#include <memory>
#include <vector>

#include "gui/ImageBufferGL.h"
#include "gui/TextureGL.h"
#include "TextureTestSupport.h"

namespace guitest {

inline const Rgb kBlack = {0, 0, 0};
inline const Rgb kRed = {255, 0, 0};
inline const Rgb kGreen = {0, 255, 0};
inline const Rgb kBlue = {0, 0, 255};
inline const Rgb kYellow = {255, 255, 0};

// w x h opaque RGBA pixels of one colour, with a border of another colour when border > 0.
inline std::vector<BYTE> FlatPixels(int w, int h, Rgb c, int border = 0, Rgb edge = {0, 0, 0}) {
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool onEdge = x < border || y < border || x >= w - border || y >= h - border;
            const Rgb& colour = onEdge ? edge : c;
            BYTE* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<BYTE>(colour[i]);
            p[3] = 255;
        }
    }
    return pixels;
}

// Textures that live as long as the test; a GL context must be current.
class TextureStore {
public:
    CTextureGL* Flat(int w, int h, Rgb c, int border = 0, Rgb edge = {0, 0, 0}) {
        m_textures.push_back(std::make_unique<CTextureGL>());
        std::vector<BYTE> pixels = FlatPixels(w, h, c, border, edge);
        m_textures.back()->CreateFromRaw(pixels.data(), w, h, 4, GL_NEAREST, CImageBufferGL::kFormatRGBA8888);
        return m_textures.back().get();
    }

private:
    std::vector<std::unique_ptr<CTextureGL>> m_textures;
};

} // namespace guitest
