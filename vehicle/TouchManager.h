// The touch manager: holds the touch keys of the unit's model and every registered touch object,
// hit-tests each record of the touch driver against them, and hands every record to the objects
// that want them all.
#pragma once

#include <memory>
#include <vector>

#include "TouchDataSink.h"

class CTouchSocFactory;

enum TouchPhase { TOUCH_PHASE_NONE, TOUCH_PHASE_DOWN, TOUCH_PHASE_MOVE, TOUCH_PHASE_UP };

class CTouchManager {
public:
    static CTouchManager* GetInstance();

    // Keeps the window and message, builds the layout of nTouchType and registers its objects in
    // layout order; a layout of an earlier call is unregistered first.
    BOOL Initialize(HWND hNotifyWnd, UINT uMsg, int nTouchType);
    // 1 when added, 0 for a null object. Keyed by the id in its record: a second object of an id
    // already present is not added.
    BOOL Register(CTouchDataSink* pSink);
    void Unregister(CTouchDataSink* pSink);
    // Classifies the record, runs the down, move or up pass over the touch keys, then passes it to
    // every object that asked for all records. Called on the GUI thread.
    void OnTouchMsg(const TouchMsg* pMsg);
    // Posts the notify message to the notify window, when there is one.
    void Notify(WPARAM wParam, LPARAM lParam) const;
    // '/' starts a touch, and '.' when none is down; ' ', '"', 'O' and 0xFF end it; the rest move.
    static TouchPhase Classify(BYTE status, BOOL bTouching);
    static BOOL IsInside(const RECT& rc, POINT pt);
    TouchPhase GetLastPhase() const { return m_lastPhase; }

    HWND GetNotifyWindow() const { return m_hNotifyWnd; }
    UINT GetNotifyMessage() const { return m_uNotifyMsg; }
    int GetTouchType() const { return m_nTouchType; }
    int GetSinkCount() const { return static_cast<int>(m_sinks.size()); }
    // The state the manager keeps for the object of that id (0 idle, 1 touched, 2 moved); -1 when none.
    int GetState(DWORD id) const;
    CTouchDataSink* Find(DWORD id) const;

private:
    CTouchManager();
    ~CTouchManager();
    struct SinkEntry {
        DWORD id;
        CTouchDataSink* sink;
        BYTE state;
    };
    void DownPass(BYTE channel, POINT pt);
    void MovePass(BYTE channel, POINT pt);
    void UpPass(BYTE channel, POINT pt);
    static BOOL IsKey(const TouchSinkRecord* record);

    HWND m_hNotifyWnd = nullptr;
    UINT m_uNotifyMsg = 0;
    int m_nTouchType = 0;
    std::unique_ptr<CTouchSocFactory> m_pFactory;
    std::vector<SinkEntry> m_sinks; // in id order
    BOOL m_bTouching = FALSE;
    TouchPhase m_lastPhase = TOUCH_PHASE_NONE;
};
