// An RGBA picture being drawn: shapes given by signed distance (negative inside, in pixels) are
// composited over it with one pixel of anti-aliased edge.
#pragma once

#include <functional>

#include "PngImage.h"

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

class Canvas {
public:
    Canvas(int width, int height);

    // distance(x, y) at pixel centres, x right and y down from the top left corner.
    void Fill(const std::function<float(float x, float y)>& distance, const Colour& colour);
    // Each row of the whole picture in one colour, blended from top to bottom.
    void VerticalGradient(const Colour& top, const Colour& bottom);
    // The colour over one pixel, covering the given share of it.
    void Cover(int x, int y, const Colour& colour, float coverage);

    const PngImage& Image() const { return m_image; }
    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }

private:
    PngImage m_image;
};

// Signed distances of the shapes the skin is made of.
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float Circle(float x, float y, float cx, float cy, float radius);
// A triangle given by its corners in either winding.
float Triangle(float x, float y, const float corners[6]);
