// The touch keys of each head-unit model, by TouchType, in raw coordinates of their channel.
#pragma once

#include <span>

#include "TouchDataSink.h"

struct TouchLayoutRow {
    DWORD id;
    BYTE channel;
    BYTE kind; // kTouchKindButton, kTouchKindSlider or kTouchKindSwipe
    RECT rc;
    DWORD code;
    DWORD steps;       // a slider's
    RECT zoneA, zoneB; // a swipe's: from A to B within limitMs
    DWORD limitMs;
};

struct TouchLayout {
    int touchType;
    const WCHAR* name;                    // the layout class the log lines name
    BOOL bLogsObjects;                    // whether handing out an object logs it
    std::span<const TouchLayoutRow> rows; // buttons first, then the slider or swipe
};

// Null for a TouchType without a layout.
const TouchLayout* FindTouchLayout(int touchType);
std::span<const TouchLayout> AllTouchLayouts();
