// When the user last asked for the next or previous file (a key, an on-screen button or a flick): the
// mute key pauses instead of muting shortly after one. GUI thread only.
#pragma once

#include "windows.h"

class CMediaSkipTime {
public:
    static void Note() {
        s_dwTick = GetTickCount();
        s_bNoted = TRUE;
    }
    static BOOL IsNoted() { return s_bNoted; }
    static DWORD LastTick() { return s_dwTick; }

private:
    static inline DWORD s_dwTick = 0;
    static inline BOOL s_bNoted = FALSE;
};
