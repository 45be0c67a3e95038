/*
 * Rasterises shapes into an RGBA picture that starts fully transparent. Fill asks a signed
 * distance function about each pixel centre and turns the answer into coverage; VerticalGradient
 * uses full coverage, and both blend through Cover. Later shapes lie over earlier ones, so the
 * order of calls matters.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(int width, int height) {
    m_image.width = width;
    m_image.height = height;
    m_image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
}

// Source-over blending with straight alpha. Half coverage of an opaque colour on an empty pixel
// keeps the full colour and stores alpha 128. Alpha never goes down, so a shape cannot cut a hole
// in an earlier one. The position is not checked and must lie inside the picture; colour and
// coverage are expected in 0 to 1.
void Canvas::Cover(int x, int y, const Colour& colour, float coverage) {
    uint8_t* p = &m_image.rgba[(static_cast<size_t>(y) * m_image.width + x) * 4];
    float srcA = colour.a * coverage;
    float dstA = p[3] / 255.0f;
    float outA = srcA + dstA * (1 - srcA);
    // Both layers are transparent here, and the division below would be by zero.
    if (outA <= 0)
        return;
    const float src[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
        float v = (src[c] * srcA + p[c] / 255.0f * dstA * (1 - srcA)) / outA;
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    p[3] = static_cast<uint8_t>(std::lround(outA * 255));
}

void Canvas::Fill(const std::function<float(float, float)>& distance, const Colour& colour) {
    for (int y = 0; y < m_image.height; ++y) {
        for (int x = 0; x < m_image.width; ++x) {
            // The edge is a ramp one pixel wide: distance 0 gives coverage 0.5, 0.25 gives 0.25,
            // and 0.5 or more gives none.
            float coverage = std::clamp(0.5f - distance(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            if (coverage > 0)
                Cover(x, y, colour, coverage);
        }
    }
}

void Canvas::VerticalGradient(const Colour& top, const Colour& bottom) {
    for (int y = 0; y < m_image.height; ++y) {
        // Dividing by height - 1 makes the last row exactly the bottom colour; a picture of one
        // row takes the top colour.
        float t = m_image.height > 1 ? static_cast<float>(y) / (m_image.height - 1) : 0;
        Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                 top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < m_image.width; ++x)
            Cover(x, y, c, 1);
    }
}

// Measures to the box shrunk by the radius, then takes the radius off. With half sizes 10 and 5
// and radius 2, a point 13 right of the centre has qx 5 and qy -3, so the result is 5 - 2 = 3. The
// radius should not exceed either half size.
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    float qx = std::fabs(x - cx) - (halfW - radius);
    float qy = std::fabs(y - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float Triangle(float x, float y, const float corners[6]) {
    // The largest distance to the three edge lines, each measured towards the outside.
    float area = (corners[2] - corners[0]) * (corners[5] - corners[1]) -
                 (corners[4] - corners[0]) * (corners[3] - corners[1]);
    // The sign of the area gives the winding, and multiplying by it keeps the inside negative for
    // both. The corners must not coincide, as each edge length is a divisor.
    float sign = area < 0 ? -1.0f : 1.0f;
    float worst = -1e9f;
    for (int i = 0; i < 3; ++i) {
        float ax = corners[2 * i], ay = corners[2 * i + 1];
        float bx = corners[(2 * i + 2) % 6], by = corners[(2 * i + 3) % 6];
        float ex = bx - ax, ey = by - ay;
        float length = std::hypot(ex, ey);
        float d = -sign * (ex * (y - ay) - ey * (x - ax)) / length;
        worst = std::max(worst, d);
    }
    return worst;
}
