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

void CTouchManager::OnTouchMsg(const TouchMsg* pMsg) {
    if (!pMsg)
        return;
    for (CTouchDataSink* sink : m_sinks) {
        const TouchSinkRecord* record = sink->GetTouchRecord();
        if (record && (record->flags & kTouchSinkAllRecords))
            sink->doTouchData(pMsg);
    }
}
