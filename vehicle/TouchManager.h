// The touch manager: hands the driver's raw records to the registered sinks. The touch keys of the
// per-model layouts come with the touch handling; Initialize only keeps where they would be posted.
#pragma once

#include <vector>

#include "TouchDataSink.h"

enum TouchPhase { TOUCH_PHASE_NONE, TOUCH_PHASE_DOWN, TOUCH_PHASE_MOVE, TOUCH_PHASE_UP };

class CTouchManager {
public:
    static CTouchManager* GetInstance();

    void Initialize(HWND hNotifyWnd, UINT uMsg, int nTouchType);
    // 1 when added, 0 for a null sink. Keyed by the id in the sink's record: a second sink of an id
    // already present is not added.
    BOOL Register(CTouchDataSink* pSink);
    void Unregister(CTouchDataSink* pSink);
    // Classifies the record, then passes it to every sink that asked for all records. Called on the
    // GUI thread.
    void OnTouchMsg(const TouchMsg* pMsg);
    // '/' starts a touch, and '.' when none is down; ' ', '"', 'O' and 0xFF end it; the rest move.
    static TouchPhase Classify(BYTE status, BOOL bTouching);
    TouchPhase GetLastPhase() const { return m_lastPhase; }

    HWND GetNotifyWindow() const { return m_hNotifyWnd; }
    UINT GetNotifyMessage() const { return m_uNotifyMsg; }
    int GetTouchType() const { return m_nTouchType; }
    int GetSinkCount() const { return static_cast<int>(m_sinks.size()); }

private:
    CTouchManager() = default;

    HWND m_hNotifyWnd = nullptr;
    UINT m_uNotifyMsg = 0;
    int m_nTouchType = 0;
    struct SinkEntry {
        DWORD id;
        CTouchDataSink* sink;
    };
    std::vector<SinkEntry> m_sinks; // in id order
    BOOL m_bTouching = FALSE;
    TouchPhase m_lastPhase = TOUCH_PHASE_NONE;
};
