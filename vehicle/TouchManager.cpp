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

// Sinks are kept in the order of their ids, as their records give them at registration; an id
// already present keeps its first sink.
BOOL CTouchManager::Register(CTouchDataSink* pSink) {
    if (!pSink)
        return 0;
    const TouchSinkRecord* record = pSink->GetTouchRecord();
    DWORD id = record ? record->id : 0;
    auto at = std::find_if(m_sinks.begin(), m_sinks.end(), [id](const SinkEntry& e) { return e.id >= id; });
    if (at == m_sinks.end() || at->id != id)
        m_sinks.insert(at, SinkEntry{id, pSink});
    return 1;
}

void CTouchManager::Unregister(CTouchDataSink* pSink) {
    std::erase_if(m_sinks, [pSink](const SinkEntry& e) { return e.sink == pSink; });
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
    for (const SinkEntry& e : m_sinks) {
        const TouchSinkRecord* record = e.sink->GetTouchRecord();
        if (record && (record->flags & kTouchSinkAllRecords))
            e.sink->doTouchData(pMsg);
    }
}
