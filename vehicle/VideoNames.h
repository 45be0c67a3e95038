// The names the video window's log lines give colour systems, deinterlacing modes and DirectDraw
// results.
#pragma once

#include "windows.h"

class CVideoNames {
public:
    // "NTSM_MJ" … "SECAM_525"; null for a value outside the table.
    static const WCHAR* ColorSystem(int system);
    // "DEINTERLACING_NONE" … ; null for a value outside the table.
    static const WCHAR* Deinterlacing(int mode);
    // "DD_OK", "DDERR_…", or "Unknown token".
    static const char* DirectDrawResult(HRESULT hr);
};
