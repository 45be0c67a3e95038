/*
 * Turns the touch driver's records into down, move and up calls on the touch keys. OnTouchMsg lets
 * Classify pick the phase from the record's status and m_bTouching, then runs the matching pass
 * over one list sorted by id. Each list entry carries a state that a hit sets and a release or
 * slide-off clears, and this is how the three passes work together. Initialize has to run before a
 * layout's keys can react; the factory it makes owns their objects, while the list merely points
 * to them.
 */
#include "TouchManager.h"

#include <algorithm>

#include "TouchObject.h"
#include "TouchSocFactory.h"

CTouchManager::CTouchManager() = default;
CTouchManager::~CTouchManager() = default;

CTouchManager* CTouchManager::GetInstance() {
    static CTouchManager instance;
    return &instance;
}

BOOL CTouchManager::Initialize(HWND hNotifyWnd, UINT uMsg, int nTouchType) {
    m_hNotifyWnd = hNotifyWnd;
    m_uNotifyMsg = uMsg;
    m_nTouchType = nTouchType;
    // The list holds plain pointers to the factory's objects, so the old ones must leave it before
    // the assignment below destroys them.
    if (m_pFactory)
        for (int i = 0; i < m_pFactory->GetObjectCount(); ++i)
            Unregister(m_pFactory->GetObjectGroup(i));
    m_pFactory = std::make_unique<CTouchSocFactory>();
    m_pFactory->create(nTouchType);
    for (int i = 0; i < m_pFactory->GetObjectCount(); ++i)
        Register(m_pFactory->GetObjectGroup(i));
    return TRUE;
}

// Objects are kept in the order of their ids, as their records give them at registration; an id
// already present keeps its first object.
BOOL CTouchManager::Register(CTouchDataSink* pSink) {
    if (!pSink) {
        NKDbgPrintfW(u"ERR:[%s]: Param check failed!!!\r\n", u"CTouchManager::Register");
        return 0;
    }
    const TouchSinkRecord* record = pSink->GetTouchRecord();
    DWORD id = record ? record->id : 0;
    // Finds the first entry whose id is not smaller. With ids 2 and 7 held, id 5 stops at 7 and
    // goes in front of it, while another 7 stops there and is not inserted. An object without a
    // record counts as id 0.
    auto at = std::find_if(m_sinks.begin(), m_sinks.end(), [id](const SinkEntry& e) { return e.id >= id; });
    if (at == m_sinks.end() || at->id != id)
        m_sinks.insert(at, SinkEntry{id, pSink, 0});
    return 1;
}

void CTouchManager::Unregister(CTouchDataSink* pSink) {
    std::erase_if(m_sinks, [pSink](const SinkEntry& e) { return e.sink == pSink; });
}

void CTouchManager::Notify(WPARAM wParam, LPARAM lParam) const {
    if (m_hNotifyWnd)
        PostMessage(m_hNotifyWnd, m_uNotifyMsg, wParam, lParam);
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

// The right and bottom edges are outside, so two keys sharing an edge are never both hit there:
// with left 0 and right 100, x = 99 is inside and x = 100 is not.
BOOL CTouchManager::IsInside(const RECT& rc, POINT pt) {
    return rc.left <= pt.x && pt.x < rc.right && rc.top <= pt.y && pt.y < rc.bottom;
}

BOOL CTouchManager::IsKey(const TouchSinkRecord* record) {
    return record && (record->flags & (kTouchKindButton | kTouchKindSwipe | kTouchKindSlider));
}

int CTouchManager::GetState(DWORD id) const {
    for (const SinkEntry& e : m_sinks)
        if (e.id == id)
            return e.state;
    return -1;
}

CTouchDataSink* CTouchManager::Find(DWORD id) const {
    for (const SinkEntry& e : m_sinks)
        if (e.id == id)
            return e.sink;
    return nullptr;
}

void CTouchManager::OnTouchMsg(const TouchMsg* pMsg) {
    if (!pMsg) {
        NKDbgPrintfW(u"ERR:[%s]: param check failed!!!\r\n", u"CTouchManager::OnTouchMsg");
        return;
    }
    // Uses m_bTouching as the previous record left it, so '.', '.', ' ' from idle gives down,
    // move, up. Setting the flag earlier would turn the first '.' into a move.
    m_lastPhase = Classify(pMsg->status, m_bTouching);
    // Raw coordinates are unsigned; anything past LONG's range lies outside every key.
    POINT pt = {pMsg->x, pMsg->y};
    if (m_lastPhase == TOUCH_PHASE_DOWN) {
        m_bTouching = TRUE;
        DownPass(pMsg->channel, pt);
    } else if (m_lastPhase == TOUCH_PHASE_UP) {
        UpPass(pMsg->channel, pt);
        m_bTouching = FALSE;
    } else {
        MovePass(pMsg->channel, pt);
    }
    // This loop and the passes walk m_sinks itself, so a called object must not register or
    // unregister one meanwhile; that would invalidate the loop.
    for (const SinkEntry& e : m_sinks) {
        const TouchSinkRecord* record = e.sink->GetTouchRecord();
        if (record && (record->flags & kTouchSinkAllRecords))
            e.sink->doTouchData(pMsg);
    }
}

// A key object is hit when the record is on its channel and the point in its rectangle.
void CTouchManager::DownPass(BYTE channel, POINT pt) {
    // The loop does not stop at the first hit: overlapping keys on the channel all go down.
    for (SinkEntry& e : m_sinks) {
        const TouchSinkRecord* record = e.sink->GetTouchRecord();
        if (!IsKey(record) || record->channel != channel || !IsInside(record->rc, pt))
            continue;
        auto* object = dynamic_cast<CTouchObject*>(e.sink);
        if (!object) {
            NKDbgPrintfW(u"ERR:[%s]: pObj is NULL!!!\r\n", u"CTouchManager::OnTouchDown");
            continue;
        }
        e.state = 1;
        object->OnTouchDown(pt);
    }
}

// Sliding off a key cancels it.
void CTouchManager::MovePass(BYTE channel, POINT pt) {
    for (SinkEntry& e : m_sinks) {
        const TouchSinkRecord* record = e.sink->GetTouchRecord();
        // State 0 means the touch did not land on this key or has left it, so sliding onto a key
        // does not press it, and coming back after a cancel does not revive it.
        if (!IsKey(record) || e.state == 0)
            continue;
        auto* object = dynamic_cast<CTouchObject*>(e.sink);
        if (!object) {
            NKDbgPrintfW(u"ERR:[%s]: pObj is NULL!!!\r\n", u"CTouchManager::OnTouchMove");
            continue;
        }
        if (record->channel == channel && IsInside(record->rc, pt)) {
            e.state = 2;
            object->OnTouchMove(pt);
        } else {
            e.state = 0;
            object->OnTouchUp(pt, TRUE);
        }
    }
}

// The channel is ignored: an up record releases every key still touched, and lifting outside the
// key's rectangle counts as a cancel.
void CTouchManager::UpPass(BYTE, POINT pt) {
    for (SinkEntry& e : m_sinks) {
        const TouchSinkRecord* record = e.sink->GetTouchRecord();
        if (!IsKey(record) || e.state == 0)
            continue;
        auto* object = dynamic_cast<CTouchObject*>(e.sink);
        if (!object) {
            NKDbgPrintfW(u"ERR:[%s]: pObj is NULL!!!\r\n", u"CTouchManager::OnTouchUp");
            continue;
        }
        e.state = 0;
        object->OnTouchUp(pt, !IsInside(record->rc, pt));
    }
}
