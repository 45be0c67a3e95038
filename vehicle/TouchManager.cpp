#include "TouchManager.h"

#include <algorithm>

CTouchManager* CTouchManager::GetInstance() {
    static CTouchManager instance;
    return &instance;
}

void CTouchManager::Initialize(HWND hNotifyWnd, UINT uMsg, int nTouchType) {
    m_hNotifyWnd = hNotifyWnd;
    m_uNotifyMsg = uMsg;
    m_nTouchType = nTouchType;
}

BOOL CTouchManager::Register(CTouchDataSink* pSink) {
    if (!pSink)
        return 0;
    if (std::find(m_sinks.begin(), m_sinks.end(), pSink) == m_sinks.end())
        m_sinks.push_back(pSink);
    return 1;
}

void CTouchManager::Unregister(CTouchDataSink* pSink) {
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), pSink), m_sinks.end());
}

TouchPhase CTouchManager::Classify(BYTE status, BOOL bTouching) {
    switch (status) {
    case '/':
        return TOUCH_PHASE_DOWN;
    case '.':
        return bTouching ? TOUCH_PHASE_MOVE : TOUCH_PHASE_DOWN;
    case ' ':
    case '"':
    case 'O':
    case 0xFF:
        return TOUCH_PHASE_UP;
    default:
        return TOUCH_PHASE_MOVE;
    }
}

// The touch keys of the layouts come with the touch handling; they would take the phase here.
void CTouchManager::OnTouchMsg(const TouchMsg* pMsg) {
    if (!pMsg)
        return;
    m_lastPhase = Classify(pMsg->status, m_bTouching);
    m_bTouching = m_lastPhase != TOUCH_PHASE_UP;
    for (CTouchDataSink* sink : m_sinks) {
        const TouchSinkRecord* record = sink->GetTouchRecord();
        if (record && (record->flags & kTouchSinkAllRecords))
            sink->doTouchData(pMsg);
    }
}
