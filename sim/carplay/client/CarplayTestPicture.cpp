/*
 * Fills the given area with seven equal colour bars over a grey foot, leaving no state behind.
 */
#include "CarplayTestPicture.h"

namespace velmora::sim {

void CarplayTestPicture::Draw(HDC dc, int width, int height) {
    static const COLORREF kBars[] = {RGB(192, 192, 192), RGB(192, 192, 0), RGB(0, 192, 192), RGB(0, 192, 0),
                                     RGB(192, 0, 192),   RGB(192, 0, 0),   RGB(0, 0, 192)};
    const int n = static_cast<int>(sizeof kBars / sizeof kBars[0]);
    const int top = height * 3 / 4;
    for (int i = 0; i < n; ++i) {
        // Neighbours share an edge computed by the same formula, so rounding leaves no gap: at
        // width 800 the bars end at 114, 228 and so on up to 800.
        RECT bar = {width * i / n, 0, width * (i + 1) / n, top};
        HBRUSH brush = CreateSolidBrush(kBars[i]);
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
    }
    RECT foot = {0, top, width, height};
    HBRUSH grey = CreateSolidBrush(RGB(32, 32, 32));
    FillRect(dc, &foot, grey);
    DeleteObject(grey);
}

} // namespace velmora::sim
