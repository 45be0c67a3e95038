/*
 * Hands out players and info objects, and posts event records to windows by pointer. A record
 * stays in the engine's map from PostEvent until the receiver returns it through ReleaseEvent; the
 * lock covers both, as they may run on different threads.
 */
#include "MediaEngine.h"

#include "MediaInfo.h"
#include "MediaPlayer.h"
#include "winuser.h"

namespace velmora {

HRESULT MediaEngine::ReleaseEvent(MediaEventRecord* pRecord) {
    std::lock_guard<std::mutex> g(m_lock);
    // The pointer serves only as a key and is not dereferenced, so an unknown or already returned
    // record gets E_INVALIDARG.
    return m_events.erase(pRecord) ? S_OK : E_INVALIDARG;
}

HRESULT MediaEngine::CreatePlayer(IMediaPlayer** ppPlayer) {
    if (!ppPlayer)
        return E_POINTER;
    *ppPlayer = nullptr;
    auto* player = new MediaPlayer(this);
    if (!player->Valid()) {
        player->Release();
        return E_FAIL;
    }
    *ppPlayer = player;
    return S_OK;
}

HRESULT MediaEngine::CreateMediaInfo(IMediaInfo** ppInfo) {
    if (!ppInfo)
        return E_POINTER;
    *ppInfo = new MediaInfo();
    return S_OK;
}

bool MediaEngine::PostEvent(HWND hWnd, UINT message, LPARAM lParam, DWORD id, DWORD value) {
    auto record = std::make_unique<MediaEventRecord>(MediaEventRecord{id, value});
    MediaEventRecord* sent = record.get();
    std::lock_guard<std::mutex> g(m_lock);
    // Entered before the post, because the receiver may handle the message and return the record
    // at once. Moving the owner leaves the record's address, held in sent, unchanged.
    m_events.emplace(sent, std::move(record));
    if (PostMessage(hWnd, message, reinterpret_cast<WPARAM>(sent), lParam))
        return true;
    m_events.erase(sent);
    return false;
}

size_t MediaEngine::EventsOut() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_events.size();
}

} // namespace velmora
