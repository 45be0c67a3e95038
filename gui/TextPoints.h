// One rasterised caption as GL points: each touched pixel of its box, with the pixel's coverage for
// its alpha, and the RGBA of every point for the colour it was last drawn in.
#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <vector>

#include "windows.h"

class CTextPoints {
public:
    // Collects the pixels of the boxW x boxH box at the top of a bottom-up 16-bit bitmap (stride in
    // pixels) that are not white, row by row, at most maxPoints of them.
    void Collect(const WORD* pBits, int nBitmapHeight, int nStride, int boxW, int boxH, int maxPoints);
    // The colour of the points: r, g, b for each, the coverage times alpha as their alpha. Made again
    // only when it differs from the last one.
    void SetColour(GLubyte r, GLubyte g, GLubyte b, int alpha);

    int Count() const { return static_cast<int>(m_pixels.size()); }
    const GLshort* Positions() const { return m_positions.data(); }
    const GLubyte* Colours() const { return m_colours.data(); }

private:
    std::vector<GLshort> m_positions; // x, y of each point
    std::vector<WORD> m_pixels;
    std::vector<GLubyte> m_colours;
    uint32_t m_colour = 0;
    bool m_bColoured = false;
};
