// The shell's three DAB options (announcements, L-band, service linking) and the frames they become for
// the DAB module. A link outside the shell gives the transmit queue its storage, reads its entries,
// answers each sequence number and registers the two callbacks; without one the options live in memory
// and every frame is dropped. Every operation runs under one lock, from any thread.
#pragma once

#include <vector>

#include "windows.h"

// The transmit queue a link provides: a ring of fixed-size slots, one framed entry each.
struct DabTransmitQueue {
    WORD wWriteIndex;
    WORD wCount;
    WORD wCapacity;
    WORD wSlotSize;
    BYTE* pSlots;
};
using DabSaveCallback = void (*)(DWORD dwSize, const BYTE* pBlock);
using DabStatusCallback = void (*)(BYTE byType, const BYTE* pBlock40);

class CDabModule {
public:
    static constexpr int kRequestSlots = 128;
    static constexpr DWORD kRequestTimeoutMs = 400;
    static constexpr DWORD kConfigBlockBytes = 4908;
    static constexpr DWORD kOptionMark = 0x456789AB;

    // 1 done; 0 when its frames could not all be queued (the option keeps its new value).
    static BOOL SetDabServiceLink(BOOL bOn);
    static BOOL ToggleDabLBand();
    static BOOL ToggleDabTA();
    static BOOL GetDabServiceLink(BYTE* pValue);
    static BOOL GetDabLBand(BYTE* pValue);
    static BOOL GetDabTA(BYTE* pValue);

    // The link's side: its queue and callbacks (null to detach), and its answer to a frame.
    static void AttachLink(DabTransmitQueue* pQueue, DabSaveCallback pfnSave, DabStatusCallback pfnStatus);
    static void OnAnswer(WORD wSeq);
    // Back to the start: options off, sequence 1 next, no request outstanding, no link.
    static void Reset();
};
