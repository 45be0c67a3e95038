// Integers that lay out the left menu column and the right content area of several settings panels
// and the factory panel, scaled from the 800 x 480 design grid to the screen. Each panel has its set.
#pragma once

#include "base/ScreenMetrics.h"

struct SettingsLayoutGrid {
    struct PinPad {
        int offsetX;      // (int)(30 sx)
        int offsetY;      // (int)(30 sx)
        int menuWidth;    // (int)(186 sx)
        int margin;       // (int)(12 sx)
        int rowHeight;    // (int)(72 sy)
        int contentWidth; // W - 2 margin - menu width
    };
    struct AdvancedSettings {
        int menuWidth;    // (int)(186 sx)
        int margin;       // (int)(12 sx)
        int rowHeight;    // (int)(80 sy)
        int contentWidth; // (int)((float)(W - menu width) - (float)(2 margin) sx)
        int contentThird; // (int)((float)(content width / 3) sx)
        int scaledX22;    // (int)(22 sx)
        int scaledX18;    // (int)(18 sx)
        int scaledX14;    // (int)(14 sx)
        int scaledY70;    // (int)(70 sy)
    };
    struct Equalizer {
        int offsetX;      // (int)(30 sx)
        int offsetY;      // (int)(30 sx)
        int menuWidth;    // (int)(186 sx)
        int margin;       // (int)(12 sx)
        int rowHeight;    // (int)(72 sy)
        int contentWidth; // W - menu width
        int bandWidth;    // content width / 10
    };
    struct Factory {
        int menuWidth;    // (int)(186 sx)
        int contentWidth; // W - menu width
        int contentThird; // content width / 3
    };
    struct RadioSettings {
        int menuWidth;        // (int)(186 sx)
        int margin;           // (int)(12 sx)
        int rowHeight;        // (int)(72 sy)
        int halfContentWidth; // (W - 2 margin - menu width) / 2
        float upperY;         // (float)(H / 2) - 40 sy
    };

    PinPad pinPad;
    AdvancedSettings advanced;
    Equalizer equalizer;
    Factory factory;
    RadioSettings radio;

    static SettingsLayoutGrid For(const ScreenMetrics& metrics);
    // The grid of the screen's metrics, computed on first use.
    static const SettingsLayoutGrid& Get();
};
