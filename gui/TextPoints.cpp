/*
 * Turns the non-white pixels of a rasterised bitmap into arrays that GL can draw as points.
 * Collect runs first and fills positions and pixels in step; SetColour then derives one RGBA entry
 * for each kept pixel.
 */
#include "TextPoints.h"

#include "TextGL.h"

namespace {

constexpr WORD kWhite = 0xFFFF;

} // namespace

void CTextPoints::Collect(const WORD* pBits, int nBitmapHeight, int nStride, int boxW, int boxH,
                          int maxPoints) {
    m_positions.clear();
    m_pixels.clear();
    // Makes the next SetColour rebuild even for the same colour, as the pixels it was built from
    // are gone.
    m_bColoured = false;
    for (int y = 0; y < boxH; ++y) {
        // Box row 0 is the last row in memory: with a height of 480, y = 0 reads row 479.
        const WORD* row = pBits + static_cast<size_t>(nBitmapHeight - 1 - y) * nStride;
        for (int x = 0; x < boxW; ++x) {
            WORD px = row[x];
            if (px == kWhite)
                continue;
            if (Count() >= maxPoints)
                return;
            m_positions.push_back(static_cast<GLshort>(x));
            m_positions.push_back(static_cast<GLshort>(y));
            m_pixels.push_back(px);
        }
    }
}

void CTextPoints::SetColour(GLubyte r, GLubyte g, GLubyte b, int alpha) {
    uint32_t colour = static_cast<uint32_t>(r) << 24 | static_cast<uint32_t>(g) << 16 |
                      static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(alpha & 0xFF);
    if (m_bColoured && colour == m_colour)
        return;
    m_colour = colour;
    m_bColoured = true;
    m_colours.resize(m_pixels.size() * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        GLubyte* c = &m_colours[4 * i];
        c[0] = r;
        c[1] = g;
        c[2] = b;
        c[3] = static_cast<GLubyte>(CTextGL::PointAlpha(m_pixels[i], alpha));
    }
}
