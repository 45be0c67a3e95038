#include "ScreenMetrics.h"

#include "windows.h"

ScreenMetrics ScreenMetrics::For(int nWidth, int nHeight) {
    ScreenMetrics metrics;
    metrics.width = nWidth;
    metrics.height = nHeight;
    // Multiplied by the reciprocals, as the layout values were designed with.
    metrics.scaleX = static_cast<float>(nWidth) * 0.00125f;
    metrics.scaleY = static_cast<float>(nHeight) * 0.0020833334f;
    return metrics;
}

const ScreenMetrics& ScreenMetrics::Get() {
    static const ScreenMetrics metrics = For(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return metrics;
}
