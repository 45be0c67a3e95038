/*
 * Fills one zeroed list style, so fields not set here stay zero.
 */
#include "MediaListStyle.h"

#include "base/ScreenMetrics.h"

ListBoxStyle CMediaListStyle::Of(int width, int height) {
    ListBoxStyle style = {};
    style.iWidth = style.iBackgroundWidth = width;
    style.iHeight = style.iBackgroundHeight = height;
    style.iRowHeight = 80;
    style.iTextAlignment = 1;
    style.bNoBackground = 1;
    style.bNoSeparators = 1;
    // Scaled here, unlike the row height, which is handed over as 80.
    style.fRowLeftMargin = 14.0f * static_cast<float>(ScreenScaleX);
    return style;
}
