#include "MediaPlayer.h"

#include <fcntl.h>

#include <algorithm>
#include <string>

#include "MediaEngine.h"
#include "UnitPathWalk.h"

namespace velmora {

MediaPlayer::MediaPlayer(MediaEngine* engine) : m_engine(engine) {
    m_engine->AddRef();
    m_pipeline = std::make_unique<PlaybinPipeline>([this](DWORD id, DWORD value) { OnEvent(id, value); });
}

MediaPlayer::~MediaPlayer() {
    // The bus thread ends here: no event comes after.
    m_pipeline.reset();
    m_engine->Release();
}

HRESULT MediaPlayer::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMediaPlayer))
        *ppvObject = static_cast<IMediaPlayer*>(this);
    else if (IsEqualIID(riid, IID_IMediaEventNotify))
        *ppvObject = static_cast<IMediaEventNotify*>(this);
    else if (IsEqualIID(riid, IID_IMediaAudio))
        *ppvObject = static_cast<IMediaAudio*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG MediaPlayer::AddRef() {
    return ++m_refs;
}

ULONG MediaPlayer::Release() {
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT MediaPlayer::Open(const WCHAR* pszPath) {
    if (!pszPath)
        return E_POINTER;
    UnitPathWalk::Entry entry;
    if (!UnitPathWalk::Walk(pszPath, UnitPathWalk::Last::Follow, &entry))
        return E_INVALIDARG;
    // The entry the walk checked: a link put in its place since is not followed.
    HostFd file = entry.exists ? entry.OpenFile(O_RDONLY) : HostFd();
    if (!file.Valid())
        return E_FAIL;
    std::lock_guard<std::mutex> g(m_lock);
    return m_pipeline->Open(std::move(file)) ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::Close() {
    std::lock_guard<std::mutex> g(m_lock);
    m_pipeline->Close();
    return S_OK;
}

HRESULT MediaPlayer::Play() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pipeline->Play() ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::Pause() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pipeline->Pause() ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::GetDuration(LONG* pMs) {
    if (!pMs)
        return E_POINTER;
    std::lock_guard<std::mutex> g(m_lock);
    *pMs = m_pipeline->Duration();
    return S_OK;
}

HRESULT MediaPlayer::GetPosition(LONG* pMs) {
    if (!pMs)
        return E_POINTER;
    std::lock_guard<std::mutex> g(m_lock);
    *pMs = m_pipeline->Position();
    return S_OK;
}

HRESULT MediaPlayer::SetPosition(LONG ms) {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pipeline->Seek(ms) ? S_OK : E_FAIL;
}

HRESULT MediaPlayer::SetNotifyWindow(HWND hWnd, UINT message, LPARAM lParam) {
    std::lock_guard<std::mutex> g(m_notifyLock);
    m_hNotify = hWnd;
    m_notifyMessage = message;
    m_notifyParam = lParam;
    return S_OK;
}

HRESULT MediaPlayer::SetAudioSetting(DWORD setting) {
    // One output here: the setting is kept, the sound goes to the one sink.
    std::lock_guard<std::mutex> g(m_lock);
    m_audioSetting = setting;
    return S_OK;
}

double MediaPlayer::PlaybinVolume(DWORD volume) {
    DWORD louder = std::max(volume & 0xFFFF, volume >> 16);
    return static_cast<double>(louder) / 0xFFFF;
}

HRESULT MediaPlayer::SetVolume(DWORD volume) {
    std::lock_guard<std::mutex> g(m_lock);
    m_pipeline->SetVolume(PlaybinVolume(volume));
    return S_OK;
}

void MediaPlayer::OnEvent(DWORD id, DWORD value) {
    std::lock_guard<std::mutex> g(m_notifyLock);
    if (m_hNotify)
        m_engine->PostEvent(m_hNotify, m_notifyMessage, m_notifyParam, id, value);
}

} // namespace velmora
