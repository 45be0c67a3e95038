#include "MediaPlayer.h"

#include <fcntl.h>

#include <algorithm>
#include <string>

#include "MediaEngine.h"
#include "UnitPathWalk.h"
#include "winstring.h"
#include "winuser.h"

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
    else if (IsEqualIID(riid, IID_IMediaVideo))
        *ppvObject = static_cast<IMediaVideo*>(this);
    else if (IsEqualIID(riid, IID_IMediaStreamSelect))
        *ppvObject = static_cast<IMediaStreamSelect*>(this);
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

// The video output keeps its own lock: the streaming thread draws with it while a caller holds m_lock.
HRESULT MediaPlayer::SetVideoWindow(HWND hWnd) {
    if (hWnd && !IsWindow(hWnd))
        return E_INVALIDARG;
    m_pipeline->Video().SetWindow(hWnd);
    return S_OK;
}

HRESULT MediaPlayer::GetVideoWindow(HWND* phWnd) {
    if (!phWnd)
        return E_POINTER;
    *phWnd = m_pipeline->Video().Window();
    return S_OK;
}

HRESULT MediaPlayer::Show(DWORD show) {
    m_pipeline->Video().Show(show != 0);
    return S_OK;
}

HRESULT MediaPlayer::IsShown(DWORD* pShow) {
    if (!pShow)
        return E_POINTER;
    *pShow = m_pipeline->Video().Shown() ? 1 : 0;
    return S_OK;
}

HRESULT MediaPlayer::Repaint() {
    m_pipeline->Video().Repaint();
    return S_OK;
}

HRESULT MediaPlayer::GetStreamCount(DWORD kind, DWORD* pCount) {
    if (!pCount)
        return E_POINTER;
    if (kind > MEDIA_SELECT_SUBTITLE)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> g(m_lock);
    *pCount = static_cast<DWORD>(m_pipeline->StreamCount(kind));
    return S_OK;
}

HRESULT MediaPlayer::GetSelected(DWORD kind, DWORD* pIndex) {
    if (!pIndex)
        return E_POINTER;
    if (kind > MEDIA_SELECT_SUBTITLE)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> g(m_lock);
    *pIndex = static_cast<DWORD>(m_pipeline->Selected(kind));
    return S_OK;
}

HRESULT MediaPlayer::GetStreamLanguage(DWORD kind, DWORD index, WCHAR* pszLanguage, DWORD cchLanguage) {
    if (!pszLanguage || cchLanguage == 0)
        return E_POINTER;
    std::lock_guard<std::mutex> g(m_lock);
    if (kind > MEDIA_SELECT_SUBTITLE || index >= static_cast<DWORD>(m_pipeline->StreamCount(kind)))
        return E_INVALIDARG;
    std::u16string language = Utf8ToUtf16(m_pipeline->Language(kind, static_cast<int>(index)));
    if (language.size() >= cchLanguage)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    std::copy(language.begin(), language.end(), pszLanguage);
    pszLanguage[language.size()] = 0;
    return S_OK;
}

HRESULT MediaPlayer::SelectStream(DWORD kind, DWORD index) {
    std::lock_guard<std::mutex> g(m_lock);
    if (kind > MEDIA_SELECT_SUBTITLE || index > 0x7FFFFFFF)
        return E_INVALIDARG;
    return m_pipeline->Select(kind, static_cast<int>(index)) ? S_OK : E_INVALIDARG;
}

void MediaPlayer::OnEvent(DWORD id, DWORD value) {
    std::lock_guard<std::mutex> g(m_notifyLock);
    if (m_hNotify)
        m_engine->PostEvent(m_hNotify, m_notifyMessage, m_notifyParam, id, value);
}

} // namespace velmora
